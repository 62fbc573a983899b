/*
 * Tests the helpers that write and read project file text. Numbers are written in a general form
 * with 15 significant digits, a bare "E" exponent and no locale, and are parsed strictly. The file
 * also covers half-away-from-zero rounding, comma lists turned into Variant arrays, character
 * escaping, token and element-name splitting, message filling with printf and numbered markers,
 * and GUIDs, version text and raw file reading. Each test stands alone. ScopedLocale restores the
 * default locale, so the German locale set in one test does not reach the others.
 */
#include "uHelpers.h"
#include "uElement.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Test texts are ASCII or single-byte literals, so Latin-1 turns each byte into the character of
// the same code, e.g. "\x7f" into U+007F.
QString S(const char* latin1) { return QString::fromLatin1(latin1); }

// Flattens an array Variant into its items' texts so list results compare as QStringList and print
// readably on failure.
QStringList Items(const Variant& v)
{
    QStringList r;
    for (const Variant& item : v.items())
        r << item.toText();
    return r;
}

// Switches the default locale for the life of the object.
class ScopedLocale {
public:
    // The current default is captured before it is replaced, and the destructor puts it back, even
    // when an ASSERT leaves the test early.
    explicit ScopedLocale(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }
private:
    QLocale m_previous;
};

} // namespace

// ---- Number format --------------------------------------------------------

TEST(HelpersNumbers, WritesTheFileFormat)
{
    // The exponent form starts where %.15G would use it: 999999999999999 stays plain but 1E15 does
    // not, and 0.0001 stays plain but 0.00001 becomes 1E-5. The exponent has no "+" and no zero
    // padding, and -0 is written as "0".
    const struct { double value; const char* text; } cases[] = {
        {0.35, "0.35"},
        {-12.5, "-12.5"},
        {1e-7, "1E-7"},
        {1.5e17, "1.5E17"},
        {123456789012345678.0, "1.23456789012346E17"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.0 / 3.0, "0.333333333333333"},
        {-1e-300, "-1E-300"},
        {-0.0, "0"},
        {2.0, "2"},
        // 15 digits would round past the largest number: the exact text.
        {1.7976931348623157e308, "1.7976931348623157E308"},
        {-1.7976931348623157e308, "-1.7976931348623157E308"},
        {1.7976931348623e308, "1.7976931348623E308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToText(c.value), S(c.text)) << c.text;
}

TEST(HelpersNumbers, WritingIgnoresTheUserLocale)
{
    // German uses a decimal comma; the file forms below must still write a point and separate
    // items with commas.
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToText(1234.5), S("1234.5"));
    const double cells[] = {1.5, -2, 1e-7};
    EXPECT_EQ(FloatArrayToText(cells, 3), S("1.5,-2,1E-7"));
    EXPECT_EQ(FloatArrayText(RealArray({0.25, 3})), S("0.25,3"));
    // The locale forms are the only ones that follow the user's settings.
    EXPECT_EQ(RoundedText(1234.56, 1), S("1234,6"));
    EXPECT_EQ(FloatArrayLocaleText(RealArray({0.5, 2})), S("0,5:2"));
}

TEST(HelpersNumbers, ReadsOnlyTheFileFormat)
{
    // Reading accepts spaces (not tabs) around the number, a sign, a point at either end and
    // either exponent case. Underflow reads as 0 but overflow fails, and infinities, NaN, hex,
    // trailing letters and locale commas fail.
    const struct { const char* text; bool ok; double value; } cases[] = {
        {"0.35", true, 0.35},
        {" 3.5 ", true, 3.5},
        {"-12.5", true, -12.5},
        {"+2", true, 2},
        {"1E-7", true, 1e-7},
        {"1e+3", true, 1000},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"123456789012345678", true, 123456789012345678.0},
        {"-0", true, 0},
        {"1E-400", true, 0},   // below the smallest real
        {"3,5", false, 0},
        {"1'000", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"1E", false, 0},
        {"1E400", false, 0},   // beyond the largest real
        {"inf", false, 0},
        {"-INF", false, 0},
        {"nan", false, 0},
        {"\t3.5", false, 0},   // only spaces around a number
        {"0x10", false, 0},
        {"12abc", false, 0},
    };
    for (const auto& c : cases) {
        // 42 is a sentinel: a failed TryTextToFloat must leave x untouched.
        double x = 42;
        EXPECT_EQ(TryTextToFloat(S(c.text), x), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(x, c.value) << c.text;
        else
            EXPECT_EQ(x, 42) << c.text << ": a failed read leaves the target alone";
        // Each failed case gives the default 7 from TextToFloatDef and an EConvertError from
        // TextToFloat.
        EXPECT_EQ(TextToFloatDef(S(c.text), 7), c.ok ? c.value : 7) << c.text;
        if (c.ok)
            EXPECT_EQ(TextToFloat(S(c.text)), c.value) << c.text;
        else
            EXPECT_THROW(TextToFloat(S(c.text)), EConvertError) << c.text;
    }
}

TEST(HelpersNumbers, WrittenNumbersReadBack)
{
    // Fifteen digits lose up to about one part in 1e15, so the check allows a relative error of
    // 1e-14 instead of equality.
    for (double x : {0.1, -12.5, 1e-7, 6.02214076e23, 123456.789, -0.0, 1.0 / 7.0}) {
        const double back = TextToFloat(FloatToText(x));
        EXPECT_NEAR(back, x, std::fabs(x) * 1e-14) << FloatToText(x).toStdString();
    }
    // The largest magnitudes are written with their exact digits, so these three read back equal,
    // not just near.
    const double largest = std::numeric_limits<double>::max();
    for (double x : {largest, -largest, std::nextafter(largest, 0.0)})
        EXPECT_EQ(TextToFloat(FloatToText(x)), x) << FloatToText(x).toStdString();
    // -0 reads as a zero and is written without its sign.
    EXPECT_EQ(FloatToText(TextToFloat(S("-0"))), S("0"));
}

// What a project file keeps reads back bit for bit: a value typed in
// percent and divided by 100, a sum, a third are not numbers of 15 digits.
// Values of 15 digits or fewer keep the text they always had.
TEST(HelpersNumbers, PropertyValuesReadBackBitForBit)
{
    // Results of arithmetic like these need up to 17 digits. FloatValueText and FloatArrayText
    // write enough for TextToFloat to rebuild the same bits, e.g. 0.1 + 0.2 as
    // 0.30000000000000004.
    const double values[] = {12.34 / 100, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0 * 1e-7, 1e300 / 7.0, -57.0 / 1e3 * 3};
    for (double x : values) {
        const QString text = FloatValueText(Variant(x));
        EXPECT_EQ(TextToFloat(text), x) << text.toStdString();
        const QString list = FloatArrayText(RealArray({x, 1}));
        EXPECT_EQ(TextToFloat(list.section(u',', 0, 0)), x) << list.toStdString();
    }
    EXPECT_EQ(FloatValueText(Variant(0.1 + 0.2)), S("0.30000000000000004"));
    // A value that 15 digits already reproduce keeps FloatToText's shorter text.
    for (double x : {0.3, 0.1234, 1e-7, 2.5e17, -12.5})
        EXPECT_EQ(FloatValueText(Variant(x)), FloatToText(x));
}

// Numbers of few digits are written and read without the general number
// routines: the texts and values must stay those of the general format with
// 15 significant digits and of an exact reading.
TEST(HelpersNumbers, ShortNumbersKeepTheGeneralFormat)
{
    // Reference writer: Qt's 'G' with 15 digits. Its exponent is reshaped to the file form by
    // dropping the sign character after E and then leading zeros, e.g. "1E+07" becomes "1E7" and
    // "1E-05" becomes "1E-5".
    auto general = [](double x) {
        QString text = QString::number(x, 'G', 15);
        // The file form of the exponent: no "+", no leading zeros.
        const qsizetype e = text.indexOf(u'E');
        if (e >= 0) {
            QString exponent = text.mid(e + 1);
            const bool negative = exponent.startsWith(u'-');
            exponent.remove(0, 1);
            while (exponent.size() > 1 && exponent.startsWith(u'0'))
                exponent.remove(0, 1);
            text = text.left(e + 1) + (negative ? QStringLiteral("-") : QString()) + exponent;
        }
        return text;
    };
    // The fixed seed makes the 20000 draws the same on every run, so a failure repeats.
    std::mt19937_64 random(21);
    for (int i = 0; i < 20000; ++i) {
        // A value of 1 to 17 digits at a scale from 1E-22 to 1E22, and a
        // value of any bits.
        const int digits = 1 + static_cast<int>(random() % 17);
        const auto mantissa = static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
        const double scaled = mantissa * std::pow(10.0, static_cast<int>(random() % 45) - 22);
        // Raw 64-bit patterns give doubles of any exponent, including NaN and infinities, which
        // the filter below skips.
        std::uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        for (const double x : {scaled, -scaled, any}) {
            // Magnitudes above 1e308 are left out because the largest values are written with
            // exact digits, not in the 15-digit form.
            if (!std::isfinite(x) || x == 0 || std::fabs(x) > 1e308)
                continue;
            ASSERT_EQ(FloatToText(x), general(x)) << x;
        }

        // The digits as a text with a decimal point somewhere, read back.
        QString text = QString::number(static_cast<qulonglong>(mantissa));
        // The point may land at any position, either end included, so "123" can become ".123" or
        // "123.".
        text.insert(static_cast<qsizetype>(random() % (text.size() + 1)), u'.');
        if (random() % 2)
            text.prepend(u'-');
        double read = 0;
        ASSERT_TRUE(TryTextToFloat(text, read)) << text.toStdString();
        // strtod serves as the reference reading for the same characters.
        EXPECT_EQ(read, std::strtod(text.toLatin1().constData(), nullptr)) << text.toStdString();
        // A leading '-' must give a negative sign even when every digit is 0, so "-0.0" reads as
        // -0.
        EXPECT_EQ(std::signbit(read), text.startsWith(u'-')) << text.toStdString();
    }
}

TEST(HelpersNumbers, RoundDecimalsTakesHalvesAwayFromZero)
{
    // Halves move away from zero (2.5 to 3, -2.5 to -3). A negative digit count rounds to tens, so
    // 1235 gives 1240 and 1234.5 gives 1230.
    const struct { double value, digits, expected; } cases[] = {
        {1.25, 1, 1.3},  {-1.25, 1, -1.3}, {-2.5, 0, -3}, {2.5, 0, 3},
        {0.5, 0, 1},     {-0.5, 0, -1},    {1.24, 1, 1.2}, {0, 2, 0},
        {1234.5, -1, 1230}, {1235, -1, 1240}, {3e10 + 0.5, 0, 3e10 + 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundDecimals(c.value, c.digits), c.expected)
            << c.value << " to " << c.digits;
}

TEST(HelpersNumbers, RoundDecimalsGivesThePowerOfTenRoundingBitForBit)
{
    // The powers of ten it takes from a table are those pow gives.
    const double values[] = {0.0, -0.0, 0.05, 1.005, -2.675, 123.456789, 6.02e23, -1e-7, 0.125};
    // The reference is trunc(v * 10^d + 0.5 * sign) / 10^d, compared with memcmp so that even -0
    // against +0 counts as a difference. For example 0.125 at d = 2 gives trunc(12.5 + 0.5) / 100
    // = 0.13.
    for (int d = -3; d <= 25; ++d)
        for (double v : values) {
            const double f = std::pow(10.0, d);
            // Zero has sign 0, so no half is added to it.
            const double sign = v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
            const double expected = std::trunc(v * f + 0.5 * sign) / f;
            const double got = RoundDecimals(v, d);
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << v << " to " << d;
        }
}

// ---- Variants and comma lists --------------------------------------------

TEST(HelpersLists, CommaListRule)
{
    // Blanks and line breaks split items as commas do. Double quotes group text, and a doubled
    // quote inside stands for one quote. Adjacent commas give empty items, and a trailing comma
    // gives an empty last item unless blanks follow it.
    const struct { const char* text; QStringList items; } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a,b", {"a", "b"}},
        {"a b,c", {"a", "b", "c"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"x,\"\"y\"\"\" z", {"x,\"y\"", "z"}},
        {"a , b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},              // the blank after the last comma is skipped
        {"\"open", {"open"}},        // no closing quote: the rest of the text
        {"a\rb\nc", {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommaText(S(c.text)), c.items) << c.text;
}

TEST(HelpersLists, CommaTextToArrays)
{
    // An empty or blank text gives a one-item array holding 0, not an empty array. An unreadable
    // item becomes 0, and in the int array so does "2.5".
    EXPECT_EQ(CommaTextToFloatArray(S("")), Variant(std::vector<Variant>{Variant(0)}));
    EXPECT_EQ(CommaTextToFloatArray(S(" \t ")), Variant(std::vector<Variant>{Variant(0)}));
    EXPECT_EQ(CommaTextToFloatArray(S("1.5,x, -2")), RealArray({1.5, 0, -2}));
    EXPECT_EQ(CommaTextToIntArray(S("")), IntArray({0}));
    EXPECT_EQ(CommaTextToIntArray(S("3,x,-4,2.5")), IntArray({3, 0, -4, 0}));
    // The text array of an empty text holds one empty string.
    EXPECT_EQ(CommaTextToTextArray(S("")), TextArray({QString()}));
    EXPECT_EQ(Items(CommaTextToTextArray(S("a b,c"))), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Items(ParseTextList(S("\"a b\",c"))), QStringList({"a b", "c"}));
    // Written lists are neither quoted nor escaped: empty items vanish and a
    // blank splits an item on reading.
    const Variant texts = TextArray({"x", "", "y z"});
    // Writing drops the empty item, and reading the result back splits "y z" at its blank.
    EXPECT_EQ(TextArrayText(texts), S("x,y z"));
    EXPECT_EQ(Items(CommaTextToTextArray(TextArrayText(texts))), QStringList({"x", "y", "z"}));
}

TEST(HelpersLists, ValueTexts)
{
    // Null and unreadable text give empty text, an unassigned Variant gives "0", and numeric text
    // is rewritten in the file form ("0.50" becomes "0.5").
    EXPECT_EQ(FloatValueText(Variant::Null()), QString());
    EXPECT_EQ(FloatValueText(Variant(S("abc"))), QString());
    EXPECT_EQ(FloatValueText(Variant(S("0.50"))), S("0.5"));
    EXPECT_EQ(FloatValueText(Variant()), S("0"));
    EXPECT_EQ(IntValueText(Variant(12)), S("12"));
    EXPECT_EQ(IntValueText(Variant::Null()), QString());
    EXPECT_EQ(StringValueText(Variant(0.1)), S("0.1"));
    EXPECT_EQ(StringValueText(RealArray({1})), QString());
    EXPECT_EQ(FloatArrayText(Variant::Null()), QString());
    EXPECT_EQ(IntArrayText(IntArray({1, -2, 3})), S("1,-2,3"));
    // A null item makes the number list writers throw, while TextArrayText returns empty text for
    // it.
    EXPECT_THROW(FloatArrayText(Variant(std::vector<Variant>{Variant(1), Variant::Null()})),
                 EConvertError);
    EXPECT_THROW(IntArrayText(Variant(std::vector<Variant>{Variant(S("x"))})), EConvertError);
    EXPECT_EQ(TextArrayText(Variant(std::vector<Variant>{Variant(S("a")), Variant::Null()})),
              QString());

    // Only Null takes the default; an unassigned Variant converts as 0 or empty text.
    EXPECT_EQ(VarToFloatDef(Variant::Null(), 9), 9);
    EXPECT_EQ(VarToFloatDef(Variant(), 9), 0); // unassigned is 0, not the default
    EXPECT_EQ(VarToFloatDef(Variant(S("2.5")), 9), 2.5);
    EXPECT_EQ(VarToIntDef(Variant(S("x")), -1), -1);
    EXPECT_EQ(VarToTextDef(Variant::Null(), S("d")), S("d"));
    EXPECT_EQ(VarToTextDef(Variant(), S("d")), QString());
    EXPECT_EQ(VarIntArrayDef(Variant::Null(), IntArray({1})), IntArray({1}));
    EXPECT_EQ(VarTextArrayDef(TextArray({"a"}), TextArray({"b"})), TextArray({"a"}));
    EXPECT_EQ(IfThenVar(false, Variant(1), Variant(2)), Variant(2));
}

TEST(HelpersLists, ParseFloatArrayStaysInsideTheArray)
{
    // Comma, tab and space are delimiters, and each one ends a token, so ", " leaves an empty
    // token that takes the default 9. Unreadable tokens and cells past the end of the text also
    // take it.
    const struct { const char* text; std::vector<double> expected; } cases[] = {
        {"1,2", {1, 2, 9, 9}},
        {"1, 2", {1, 9, 2, 9}},   // every delimiter ends a token
        {"1\t2 x 4", {1, 2, 9, 4}},
        {"", {9, 9, 9, 9}},
        {"1,2,3,4,5,6", {1, 2, 3, 4}}, // surplus items are ignored
    };
    for (const auto& c : cases) {
        // The -1 in the fifth cell proves nothing is written beyond the count of 4.
        double cells[5] = {0, 0, 0, 0, -1}; // the fifth cell guards the end
        ParseFloatArray(cells, 4, S(c.text), 9);
        EXPECT_EQ(std::vector<double>(cells, cells + 4), c.expected) << c.text;
        EXPECT_EQ(cells[4], -1) << c.text;
    }
    const double a[] = {1, 2, 3}, b[] = {0, 2, 3};
    // a and b differ only at index 0, so any range that includes index 0 compares false.
    EXPECT_TRUE(SameFloatRange(a, b, 1, 2));
    EXPECT_FALSE(SameFloatRange(a, b, 0, 2));
    EXPECT_TRUE(SameFloatRange(a, b, 2, 1));
    double back[3] = {};
    // Text written by FloatArrayToText parses back into the same three cells.
    ParseFloatArray(back, 3, FloatArrayToText(a, 3), 0);
    EXPECT_TRUE(SameFloatRange(a, back, 0, 2));
}

// ---- Escaping -------------------------------------------------------------

TEST(HelpersEscape, EveryCharacterCodeRoundTrips)
{
    // The third argument lists punctuation written as is. With ",;" given, commas and semicolons
    // pass through unescaped.
    const QString literal = S(",;");
    QString all;
    // All 256 codes of the first Unicode block, the controls included.
    for (int code = 0; code < 256; ++code) {
        const QString one{QChar(char16_t(code))};
        const QString escaped = EscapeText(one, u'%', literal);
        EXPECT_EQ(UnescapeText(escaped, u'%'), one) << "code " << code;
        all += one;
        // Escaped values hold no control characters, quotes or line breaks.
        for (QChar c : escaped)
            EXPECT_TRUE(c.unicode() >= 32 && c != u'"' && c != u'\'' && c.unicode() != 127)
                << "code " << code;
    }
    // The whole range at once, and with escape-like text next to each code.
    EXPECT_EQ(UnescapeText(EscapeText(all, u'%', literal), u'%'), all);
    // The escape-like sequences appended to the input must themselves be escaped, so unescaping
    // rebuilds them literally instead of decoding them.
    const QString tricky = all + S("%x41%101%%q%");
    EXPECT_EQ(UnescapeText(EscapeText(tricky, u'%', literal), u'%'), tricky);
}

TEST(HelpersEscape, Forms)
{
    const QString text = QStringLiteral("a%b\tc\"d,e");
    // The escape character is doubled, a tab becomes %t, and a quote becomes %x22 with two
    // uppercase hex digits; the comma stays because it is in the literal set.
    EXPECT_EQ(EscapeText(text, u'%', S(",;")), S("a%%b%tc%x22d,e"));
    EXPECT_EQ(EscapeText(S(",;'\x7f\x01"), u'%', QString()), S("%x2C%x3B%x27%x7F%x01"));
    // A character above 127, such as U+00E9, is not escaped.
    EXPECT_EQ(EscapeText(QString(QChar(0xE9)), u'%', S(",;")), QString(QChar(0xE9)));

    // A sequence that is incomplete or unknown stays verbatim. %x needs two hex digits, an octal
    // escape needs three digits with its value taken modulo 256 (%777 is 511, giving 0xFF), and %u
    // needs four hex digits. The uppercase forms %X and %U are not recognized.
    const struct { const char* in; QString out; } cases[] = {
        {"%q", S("%q")},
        {"%x4", S("%x4")},
        {"%x4g", S("%x4g")},
        {"%101", S("A")},
        {"%777", QString(QChar(0xFF))}, // 511 modulo 256
        {"%10", S("%10")},
        {"50%", S("50%")},
        {"%%", S("%")},
        {"%x4a%X41", S("J%X41")},
        {"%b%t%n%f%r", QString::fromLatin1("\b\t\n\f\r")},
        {"%u0394%u03c9", QStringLiteral(u"\u0394\u03c9")},
        {"%u039", S("%u039")},
        {"%U0394", S("%U0394")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeText(S(c.in), u'%'), c.out) << c.in;
}

// ---- Texts and tokens -----------------------------------------------------

TEST(HelpersText, BlanksAreTabAndSpaceOnly)
{
    // Only tab and space are trimmed, so a trailing \r and a lone \n remain.
    EXPECT_EQ(TrimBlanks(S(" \tab \r")), S("ab \r"));
    EXPECT_EQ(TrimBlanks(S("\t a b \t")), S("a b"));
    EXPECT_EQ(TrimBlanksLeft(S(" \ta ")), S("a "));
    EXPECT_EQ(TrimBlanksRight(S(" a\t ")), S(" a"));
    EXPECT_EQ(TrimBlanks(S("\n")), S("\n"));
    // Padding fills with spaces to width 6, and a longer text is left whole.
    EXPECT_EQ(PadText(S("Key"), 6), S("Key   "));
    EXPECT_EQ(PadRight(S("LongerKey"), 6), S("LongerKey"));
}

// One formatter for every filled message: the printf markers take the
// arguments in order, %1 ... %9 the argument of their number wherever a
// translation puts them; nothing an argument brings is read as a marker.
TEST(HelpersText, FormatTextFillsBothKindsOfMarker)
{
    // The third argument holds "%1" to show that substituted text is never scanned again for
    // markers.
    const QList<Variant> three = {Variant(S("WALL")), Variant(S("COLOR")), Variant(S("50%1"))};
    // A numbered marker with no argument stays ("%4"). "%10" reads as %1 followed by "0", while
    // "%0" and a lone "%" stay. A printf type letter after a numbered marker is consumed ("%1d").
    // %5.1f pads 2.25 to "  2.3", and "%%" gives "%".
    const struct { const char* format; QList<Variant> args; const char* expected; } cases[] = {
        {"unknown property in %1 block : %2 = %3", three, "unknown property in WALL block : COLOR = 50%1"},
        {"%3 = %2 (%1)", three, "50%1 = COLOR (WALL)"},
        {"%1 : %2", {Variant(S("a%2")), Variant(S("b"))}, "a%2 : b"},
        {"read: %3. Check it, %4 stays", three, "read: 50%1. Check it, %4 stays"},
        {"%1%1 and %10", {Variant(S("x"))}, "xx and x0"},
        {"%0 and 100%", {Variant(S("x"))}, "%0 and 100%"},
        {"%s : %d%% of %5.1f", {Variant(S("Mur")), Variant(7), Variant(2.25)}, "Mur : 7% of   2.3"},
        {"%1d / %2", {Variant(12), Variant(S("b"))}, "12 / b"},
        {"\"%s\" pour %s", {Variant(S("f%s")), Variant(S("g"))}, "\"f%s\" pour g"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatText(S(c.format), c.args), S(c.expected)) << c.format;
}

TEST(HelpersText, SplitNameIndex)
{
    // The suffix after the last dot must be plain digits that fit in an int. Anything else keeps
    // the whole name with index 0, and ".7" gives an empty base.
    const struct { const char* name; const char* base; int index; } cases[] = {
        {"Wall.12", "Wall", 12},
        {"Zone.3.12", "Zone.3", 12},
        {"Wall.1a", "Wall.1a", 0},
        {"Wall.", "Wall.", 0},
        {"Wall", "Wall", 0},
        {"Wall.-3", "Wall.-3", 0},
        {".7", "", 7},
        {"Wall.2147483647", "Wall", 2147483647},
        // A suffix beyond 32 bits keeps the whole name instead of failing.
        {"Wall.2147483648", "Wall.2147483648", 0},
        {"Wall.123456789012345678901234567890", "Wall.123456789012345678901234567890", 0},
    };
    for (const auto& c : cases) {
        // The junk and -1 start values prove both outputs are written in every case.
        QString base = S("junk");
        int index = -1;
        EXPECT_NO_THROW(SplitNameIndex(S(c.name), base, index)) << c.name;
        EXPECT_EQ(base, S(c.base)) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(HelpersText, Tokens)
{
    // NextToken returns the text before the earliest delimiter and removes that text and the
    // delimiter from s. With no delimiter it returns everything and leaves s empty.
    QString s = S("abc");
    EXPECT_EQ(NextToken(s, S("=")), S("abc"));
    EXPECT_TRUE(s.isEmpty());
    s = S("=abc");
    EXPECT_EQ(NextToken(s, S("=")), QString());
    EXPECT_EQ(s, S("abc"));
    s = S("a;b,c");
    EXPECT_EQ(NextToken(s, S(",;")), S("a")); // the earliest delimiter wins
    EXPECT_EQ(s, S("b,c"));

    // After the identifier, exactly one following character is removed, whatever it is: "=", a
    // space, or the '9' that cannot start an identifier.
    const struct { const char* in; const char* word; const char* rest; } ids[] = {
        {"FILE_VERSION=2", "FILE_VERSION", "2"},
        {"END", "END", ""},
        {"9X", "", "X"},
        {"", "", ""},
        {"_a1 b", "_a1", "b"},
    };
    for (const auto& c : ids) {
        QString t = S(c.in);
        EXPECT_EQ(ExtractIdentifier(t), S(c.word)) << c.in;
        EXPECT_EQ(t, S(c.rest)) << c.in;
    }

    QString key = S("k"), value = S("v");
    // A failed split clears both outputs instead of leaving their old values.
    EXPECT_FALSE(SplitKeyValue(S("no equals"), key, value));
    EXPECT_TRUE(key.isEmpty() && value.isEmpty());
    // The split is at the first '=', and both sides are trimmed of blanks.
    EXPECT_TRUE(SplitKeyValue(S(" Name \t= a=b "), key, value));
    EXPECT_EQ(key, S("Name"));
    EXPECT_EQ(value, S("a=b"));

    // The opening quote, double or single, sets the closing one, and a doubled quote inside stands
    // for one quote. Text after the closing quote is dropped, and without a closing quote the rest
    // is taken.
    EXPECT_EQ(Dequote(S("\"a\"\"b\"c")), S("a\"b"));
    EXPECT_EQ(Dequote(S("'open")), S("open"));
    EXPECT_EQ(Dequote(QString()), QString());

    // LastPos gives the 1-based position of the last match, or 0 for none. Matches are taken left
    // to right without overlap: "aa" in "aaaa" is at 1 and 3, so the answer is 3; in "aaa" it is
    // only at 1.
    EXPECT_EQ(LastPos(S("."), S("a.b.c")), 4);
    EXPECT_EQ(LastPos(S("}"), S("abc")), 0);
    EXPECT_EQ(LastPos(S("aa"), S("aaaa")), 3); // occurrences do not overlap
    EXPECT_EQ(LastPos(S("aa"), S("aaa")), 1);

    EXPECT_EQ(SafeFileName(S("a:b*c\\d/e?f<g>h\"i|j")), S("a_b_c_d_e_f_g_h_i|j"));
    // The third argument turns on case-sensitive matching; an empty text passes for any set.
    EXPECT_TRUE(AllCharsIn(S("abc"), S("CBA"), false));
    EXPECT_FALSE(AllCharsIn(S("abc"), S("CBA"), true));
    EXPECT_TRUE(AllCharsIn(QString(), S("x"), true));
    EXPECT_EQ(HexDigitValue(u'f'), 15);
    EXPECT_EQ(HexDigitValue(u'B'), 11);
    // A character that is not hex gives 0.
    EXPECT_EQ(HexDigitValue(u'g'), 0);
}

// ---- Other services -------------------------------------------------------

TEST(HelpersServices, GuidVersionAndFiles)
{
    // 36 uppercase hex characters split by hyphens into five groups, different on each call.
    const QString guid = NewGuidText();
    EXPECT_EQ(guid.size(), 36);
    EXPECT_TRUE(AllCharsIn(guid, S("0123456789ABCDEF-"), true)) << guid.toStdString();
    EXPECT_EQ(guid.split(u'-').size(), 5);
    EXPECT_NE(NewGuidText(), guid);

    int major = -1, minor = -1, build = -1;
    GetProgramVersion(major, minor, build);
    // The text form is "major.minor (build n)" built from GetProgramVersion's three numbers.
    EXPECT_EQ(ProgramVersionText(), QString::number(major) + u'.' + QString::number(minor)
                                        + S(" (build ") + QString::number(build) + u')');

    testsupport::ScopedProgramDir dir;
    const QString file = dir.file(S("data.bin"));
    // The bytes include NUL and a byte above 127 to show the file is read as raw bytes. The
    // optional count limits how many are read, and a missing file throws EFileError.
    ASSERT_TRUE(testsupport::WriteBytes(file, QByteArray("\x00\xe9xyz", 5)));
    EXPECT_EQ(ReadFileText(file), QByteArray("\x00\xe9xyz", 5));
    EXPECT_EQ(ReadFileText(file, 2), QByteArray("\x00\xe9", 2));
    EXPECT_THROW(ReadFileText(dir.file(S("missing.bin"))), EFileError);
}

// One blank, tab and space, for the lines of files and for the ends of
// element names: a name takes a space for a line break, vertical tab or form
// feed (it stands on one line of the file), the trimming of a file line keeps
// them.
TEST(HelpersText, OneBlankForFileLinesAndNames)
{
    for (const char16_t c : {u' ', u'\t'})
        EXPECT_TRUE(IsBlank(QChar(c)));
    // Carriage return, line feed, vertical tab, form feed, NUL and the no-break space are not
    // blanks.
    for (const char16_t c : {u'\r', u'\n', u'\v', u'\f', u'\0', u'a', u'\u00A0'})
        EXPECT_FALSE(IsBlank(QChar(c))) << int(c);
    EXPECT_EQ(TrimBlanks(QStringLiteral(" \tCave\f \r")), QStringLiteral("Cave\f \r"));
    // Element names are also trimmed of \f and \r, and a \f or \v inside a name becomes a space.
    EXPECT_EQ(ElementNameText(QStringLiteral(" \tCave\f \r")), QStringLiteral("Cave"));
    EXPECT_EQ(ElementNameText(QStringLiteral("Ca\fve\vnord")), QStringLiteral("Ca ve nord"));
    // These two names compare equal despite the case, the trailing form feed and the ".0" suffix.
    EXPECT_TRUE(SameElementName(QStringLiteral("Cave\f"), QStringLiteral("CAVE.0")));
}
