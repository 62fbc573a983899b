// The numeric edit control: parsing, formatting, range, key filter, leaving
// the field, and the keys passed on to the dialog.
#include "editors/uNumericEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two locales cover both decimal separators. The C locale writes "." and fr_CH writes ",", as the
// parse cases "1.25" and "1,25" show.
const QLocale kDot = QLocale::c();
const QLocale kComma = QLocale(QLocale::French, QLocale::Switzerland);

// Builds a float format in the given locale and display factor and leaves every other field at its
// default. With scale 100 the field shows the stored value times 100, so a stored 0.25 shows as
// 25.
TNumericFormat FloatFormat(const QLocale& locale, double scale = 1)
{
    TNumericFormat f;
    f.ValueType = vtFloat;
    f.Locale = locale;
    f.ScaleValue = scale;
    return f;
}

// Types text as a person does, key by key, at the cursor.
void Type(QWidget* w, const QString& text)
{
    // Sends one KeyPress per character, with key code 0 and the character as text, and no release.
    // The widget must therefore act on the event's text alone. After selectAll the first character
    // replaces the selection, and each later one goes in at the cursor.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Sends a single press with an explicit key code, text and modifiers. Return, Backspace and Ctrl+V
// are handled by code rather than by text alone, so they go through here.
void Key(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

// Sends FocusOut straight to the widget, so focus never has to move for real. This starts the
// field's leave handling, which the later cases show clamping and rewriting the text.
void Leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

// Invalid or empty text reads as the lower bound divided by the factor: at factor 100 with min 50,
// "" gives 0.5. Valid text is divided the same way, so "30" gives 0.3. An integer is rounded half
// to even after the division: "10" at factor 4 is 2.5, which becomes 2.
TEST(NumericFormat, ParsesTextByTypeLocaleAndFactor)
{
    struct Case {
        const char* name;
        TValueType type;
        QLocale locale;
        double scale;
        double min;
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"dot decimal", vtFloat, kDot, 1, 0, "1.25", 1.25},
        {"comma decimal", vtFloat, kComma, 1, 0, "1,25", 1.25},
        {"dot in a comma locale is not a number", vtFloat, kComma, 1, 0, "1.25", 0},
        {"comma in a dot locale is not a number", vtFloat, kDot, 1, -3, "1,25", -3},
        {"exponent", vtFloat, kDot, 1, 0, "2.5E2", 250},
        {"surrounding blanks", vtFloat, kDot, 1, 0, " 4.5 ", 4.5},
        {"empty reads the lower bound", vtFloat, kDot, 1, 7, "", 7},
        {"empty at factor 100", vtFloat, kDot, 100, 50, "", 0.5},
        {"percent", vtFloat, kDot, 100, 0, "30", 0.3},
        {"letters read the lower bound", vtFloat, kDot, 1, 2, "abc", 2},
        {"integer", vtInteger, kDot, 1, 0, "-42", -42},
        {"integer rounds half to even after the factor", vtInteger, kDot, 4, 0, "10", 2},
        {"integer with a decimal is not an integer", vtInteger, kDot, 1, 5, "1.5", 5},
        {"hexadecimal", vtHex, kDot, 1, 0, "ff", 255},
        {"bad hexadecimal reads the lower bound", vtHex, kDot, 1, 3, "xyz", 3},
        {"address with trailing dots", vtIP, kDot, 100, 0, "1.2.3.4..",
         static_cast<double>(TNumericFormat::TextToIP(QStringLiteral("1.2.3.4")))},
    };
    // Each case builds a fresh format, so no setting from one case leaks into the next.
    for (const Case& c : cases) {
        TNumericFormat f;
        f.ValueType = c.type;
        f.Locale = c.locale;
        f.ScaleValue = c.scale;
        f.MinValue = c.min;
        EXPECT_DOUBLE_EQ(f.ParseText(QString::fromLatin1(c.text)), c.expected) << c.name;
    }
}

// MinValue and MaxValue are in display units. At factor 100 a max of 100 means a stored 1.0, so
// 1.2 is cut to 1.0. Equal limits turn the range off. A sign range lifts a wrong-signed value to
// one display unit, which is 1/scale: at factor 100, -2 becomes 0.01.
TEST(NumericFormat, ClampsToTheRangeInDisplayUnitsThenBySign)
{
    struct Case {
        const char* name;
        double min, max, scale;
        TValueRange range;
        double in, out;
    };
    const Case cases[] = {
        {"above the maximum at factor 100", 0, 100, 100, vrAll, 1.2, 1.0},
        {"below the minimum", 10, 20, 1, vrAll, 5, 10},
        {"equal limits switch the range off", 0, 0, 1, vrAll, -1e9, -1e9},
        {"positive: zero becomes one display unit", 0, 0, 1, vrPositive, 0, 1},
        {"positive at factor 100", 0, 0, 100, vrPositive, -2, 0.01},
        {"positive or null", 0, 0, 1, vrPositiveOrNull, -5, 0},
        {"negative", 0, 0, 1, vrNegative, 3, -1},
        {"negative or null", 0, 0, 1, vrNegativeOrNull, 3, 0},
    };
    for (const Case& c : cases) {
        TNumericFormat f = FloatFormat(kDot, c.scale);
        f.MinValue = c.min;
        f.MaxValue = c.max;
        f.ValueRange = c.range;
        EXPECT_DOUBLE_EQ(f.ClampValue(c.in), c.out) << c.name;
    }
}

TEST(NumericFormat, FormatsByTypeAndFloatFormat)
{
    TNumericFormat f = FloatFormat(kDot);
    // The default float format writes two decimals, so 0.124 gives "0.12". A negative Decimal is
    // taken by its size: -2 writes "3.00". The comma locale writes 1234.56 as "1234,6", with no
    // group separator. ffFixed writes -0.001 as "0.00", without a minus sign.
    EXPECT_EQ(f.FormatValue(true, 0.124), QStringLiteral("0.12"));
    f.Decimal = -2;
    EXPECT_EQ(f.FormatValue(true, 3), QStringLiteral("3.00"));        // the sign is ignored
    f.Decimal = 1;
    f.Locale = kComma;
    EXPECT_EQ(f.FormatValue(true, 1234.56), QStringLiteral("1234,6"));
    f.FloatFormat = ffGeneral;
    f.Locale = kDot;
    EXPECT_EQ(f.FormatValue(true, 12.5), QStringLiteral("12.5"));
    f.FloatFormat = ffExponent;
    f.Precision = 3;
    f.Decimal = 2;
    EXPECT_EQ(f.FormatValue(true, 12345), QStringLiteral("1.23E+04"));
    f.FloatFormat = ffFixed;
    EXPECT_EQ(f.FormatValue(true, -0.001), QStringLiteral("0.00"));

    // A default TNumericFormat is an integer format that rounds half to even, so 2.5 gives "2" and
    // 3.5 gives "4". Hex is written in upper case. An IP value comes back as the same dotted text
    // that TextToIP was given.
    TNumericFormat i;
    EXPECT_EQ(i.FormatValue(true, 2.5), QStringLiteral("2"));
    EXPECT_EQ(i.FormatValue(true, 3.5), QStringLiteral("4"));
    i.ValueType = vtHex;
    EXPECT_EQ(i.FormatValue(true, 255), QStringLiteral("FF"));
    i.ValueType = vtIP;
    EXPECT_EQ(i.FormatValue(true, TNumericFormat::TextToIP(QStringLiteral("192.168.0.1"))),
              QStringLiteral("192.168.0.1"));
}

TEST(NumericFormat, KeyFilterByType)
{
    // IsValidChar takes the character, the current text and whether editing is on. In a float
    // field either separator is accepted, but only when the text holds no separator yet, and the
    // exponent letter is accepted once. Backspace passes only while editing is on. Other control
    // characters, such as tab, pass even when editing is off.
    TNumericFormat f = FloatFormat(kDot);
    const QString empty;
    EXPECT_TRUE(f.IsValidChar(u'7', empty, true));
    EXPECT_TRUE(f.IsValidChar(u'.', QStringLiteral("12"), true));
    EXPECT_FALSE(f.IsValidChar(u'.', QStringLiteral("1.2"), true)) << "a second separator";
    EXPECT_TRUE(f.IsValidChar(u',', QStringLiteral("12"), true)) << "either separator";
    EXPECT_FALSE(f.IsValidChar(u',', QStringLiteral("1.2"), true)) << "a second separator";
    EXPECT_TRUE(f.IsValidChar(u'e', QStringLiteral("12"), true));
    EXPECT_FALSE(f.IsValidChar(u'E', QStringLiteral("1e2"), true)) << "a second exponent";
    EXPECT_FALSE(f.IsValidChar(u'x', empty, true));
    EXPECT_TRUE(f.IsValidChar(QChar(8), empty, true)) << "backspace";
    EXPECT_FALSE(f.IsValidChar(QChar(8), empty, false)) << "backspace while editing is off";
    EXPECT_FALSE(f.IsValidChar(u'5', empty, false));
    EXPECT_TRUE(f.IsValidChar(QChar(9), empty, false)) << "other control characters pass";
    f.Locale = kComma;
    EXPECT_TRUE(f.IsValidChar(u',', QStringLiteral("12"), true));
    EXPECT_TRUE(f.IsValidChar(u'.', QStringLiteral("12"), true));
    EXPECT_FALSE(f.IsValidChar(u'.', QStringLiteral("1,2"), true));

    // The type decides the allowed characters. An integer takes "-" but not ".". Hex takes hex
    // letters only. An IP takes "." but not "-".
    TNumericFormat i;
    EXPECT_TRUE(i.IsValidChar(u'-', empty, true));
    EXPECT_FALSE(i.IsValidChar(u'.', empty, true));
    i.ValueType = vtHex;
    EXPECT_TRUE(i.IsValidChar(u'c', empty, true));
    EXPECT_FALSE(i.IsValidChar(u'g', empty, true));
    i.ValueType = vtIP;
    EXPECT_TRUE(i.IsValidChar(u'.', empty, true));
    EXPECT_FALSE(i.IsValidChar(u'-', empty, true));
}

// A new edit is an integer field showing "0", and renaming the object leaves that text alone.
// Switching to float rewrites the text at once as "0.00", and SetDecimal reformats the current
// value straight away.
TEST(NumericEdit, StartsAsIntegerZeroAndKeepsItsTextCanonical)
{
    TNumericEdit e;
    EXPECT_EQ(e.text(), QStringLiteral("0"));
    e.setObjectName(QStringLiteral("enX"));
    EXPECT_EQ(e.text(), QStringLiteral("0"));
    e.SetLocale(kDot);
    e.SetValueType(vtFloat);
    EXPECT_EQ(e.text(), QStringLiteral("0.00"));
    e.SetValue(2.5);
    e.SetDecimal(1);
    EXPECT_EQ(e.text(), QStringLiteral("2.5"));
}

// Stored 0.25 shows as "25.00" at factor 100. Typed "30" is read on leaving as 0.3 and rewritten
// with two decimals.
TEST(NumericEdit, PercentFieldShowsAndReadsBack)
{
    TNumericEdit e;
    e.SetLocale(kDot);
    e.SetValueType(vtFloat);
    e.SetScaleValue(100);
    e.SetValue(0.25);
    EXPECT_EQ(e.text(), QStringLiteral("25.00"));
    e.selectAll();
    Type(&e, QStringLiteral("30"));
    Leave(&e);
    EXPECT_DOUBLE_EQ(e.Value(), 0.3);
    EXPECT_EQ(e.text(), QStringLiteral("30.00"));

    // What the field shows is what an editor writes, whatever the factor.
    e.SetDecimal(1);
    // asFloat reads the typed text before leaving, through the same factor: "87.5" at factor 100
    // gives 0.875.
    e.selectAll();
    Type(&e, QStringLiteral("87.5"));
    EXPECT_DOUBLE_EQ(e.asFloat(), 0.875);
}

// The bounds 0..100 are display units at factor 100. Typed 120 is cut to "100.00", which is a
// stored 1.0. Once cleared with min 10, Value already reads 0.1 before leaving, and leaving writes
// "10.00". Under vrPositive a typed 0 becomes one display unit, "1.00".
TEST(NumericEdit, LeavingClampsFillsAndRewrites)
{
    TNumericEdit e;
    e.SetLocale(kDot);
    e.SetValueType(vtFloat);
    e.SetScaleValue(100);
    e.SetMinValue(0);
    e.SetMaxValue(100);
    e.selectAll();
    Type(&e, QStringLiteral("120"));
    Leave(&e);
    EXPECT_EQ(e.text(), QStringLiteral("100.00"));
    EXPECT_DOUBLE_EQ(e.Value(), 1.0);

    e.SetMinValue(10);
    e.clear();
    EXPECT_DOUBLE_EQ(e.Value(), 0.1) << "an empty field reads the lower bound";
    Leave(&e);
    EXPECT_EQ(e.text(), QStringLiteral("10.00"));

    TNumericEdit p;
    p.SetLocale(kDot);
    p.SetValueType(vtFloat);
    p.SetValueRange(vrPositive);
    p.selectAll();
    Type(&p, QStringLiteral("0"));
    Leave(&p);
    EXPECT_EQ(p.text(), QStringLiteral("1.00"));
}

// A refused value is replaced by the bound and reported with a French message followed by the
// allowed range in display units. A max of 1e9 with min 1 is shown as "≥ 1" alone. An accepted
// value gives an empty refusal text.
TEST(NumericEdit, AValueOutsideTheRangeIsRefusedWithTheRangeShown)
{
    struct Case {
        const char* name;
        TValueRange range;
        double min, max, scale;
        const char* typed;
        const char* shown;
        const char* allowed;   // "" when the value goes in
    };
    const Case cases[] = {
        {"not negative", vrPositiveOrNull, 0, 0, 1, "-5", "0.00", "≥ 0"},
        {"positive", vrPositive, 0, 0, 1, "0", "1.00", "> 0"},
        {"bounds", vrAll, 0, 100, 1, "120", "100.00", "0 .. 100"},
        {"bounds in per cent", vrAll, 0, 100, 100, "-1", "0.00", "0 .. 100"},
        {"negative bound", vrAll, -100, 100, 1, "-150", "-100.00", "-100 .. 100"},
        {"a huge upper bound is none", vrPositiveOrNull, 1, 1e9, 1, "0.5", "1.00", "≥ 1"},
        {"inside", vrPositiveOrNull, 0, 100, 1, "7.5", "7.50", ""},
        {"no range", vrAll, 0, 0, 1, "-5", "-5.00", ""},
        // Past any building: the bound is what the field holds and shows.
        {"beyond any building", vrAll, 0, 100, 1, "1e300", "100.00", "0 .. 100"},
        {"beyond any building, below", vrPositiveOrNull, 0, 0, 1, "-1e300", "0.00", "≥ 0"},
    };
    // A fresh edit is made per case, so no range or text carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNumericEdit e;
        e.SetLocale(kDot);
        e.SetValueType(vtFloat);
        e.SetScaleValue(c.scale);
        e.SetMinValue(c.min);
        e.SetMaxValue(c.max);
        e.SetValueRange(c.range);
        e.selectAll();
        Type(&e, QString::fromUtf8(c.typed));
        Leave(&e);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.shown)) << "the range still holds";
        EXPECT_FALSE(e.ShowsValueOutside()) << "a typed value is held as shown";
        EXPECT_DOUBLE_EQ(e.asFloat(), e.Value()) << "what the element takes is what the field shows";
        const QString allowed = QString::fromUtf8(c.allowed);
        EXPECT_EQ(e.RefusalText(),
                  allowed.isEmpty() ? QString() : QStringLiteral("Valeur hors des limites admises\u00a0: ") + allowed);
    }

    // The window's status bar tells it too; the bounds in the user's locale.
    QWidget window;
    // The edit and the status bar share a window, and the refusal message reaches that bar. The
    // bounds in the message are written in the edit's comma locale, "-0,5 .. 2,5".
    auto* layout = new QVBoxLayout(&window);
    auto* e = new TNumericEdit;
    auto* bar = new QStatusBar;
    layout->addWidget(e);
    layout->addWidget(bar);
    e->SetLocale(kComma);
    e->SetValueType(vtFloat);
    e->SetMinValue(-0.5);
    e->SetMaxValue(2.5);
    e->selectAll();
    Type(e, QStringLiteral("3"));
    Leave(e);
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("Valeur hors des limites admises\u00a0: -0,5 .. 2,5"));
}

// FormatNumber writes a fixed number of decimals with the locale's decimal separator and never a
// group separator. -0.001 gives "0.00" and NaN gives an empty string.
TEST(NumericFormat, NumbersBesideTheFieldsReadAsTheFieldsDo)
{
    // The user's decimal separator and no group separator, whatever the
    // locale would group.
    EXPECT_EQ(FormatNumber(1171.7, 2, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1171,70"));
    EXPECT_EQ(FormatNumber(1e6, 3, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1000000.000"));
    EXPECT_EQ(FormatNumber(-0.001, 2, kDot), QStringLiteral("0.00"));
    EXPECT_TRUE(FormatNumber(std::nan(""), 2, kDot).isEmpty());
}

// asFloat rounds to the field's decimals as soon as text is typed, so 0.123456 reads as 0.12.
// Value keeps the full number until the field is left, and leaving rewrites the text.
TEST(NumericEdit, AsFloatRoundsAtOnceAndTheTextOnLeaving)
{
    TNumericEdit e;
    e.SetLocale(kDot);
    e.SetValueType(vtFloat);
    e.selectAll();
    Type(&e, QStringLiteral("0.123456"));
    EXPECT_DOUBLE_EQ(e.asFloat(), 0.12);
    EXPECT_DOUBLE_EQ(e.Value(), 0.123456);
    Leave(&e);
    EXPECT_EQ(e.text(), QStringLiteral("0.12"));
}

// While typing "1.2.x3e4E" the second ".", the "x" and the second exponent are dropped, which
// leaves "1.23e4". With editing off, end(false) puts the cursor after the text, yet both the digit
// and Backspace are dropped. SetValue from code still rewrites the text.
TEST(NumericEdit, RefusedKeysAreDroppedAndDisabledEditingRefusesAll)
{
    TNumericEdit e;
    e.SetLocale(kDot);
    e.SetValueType(vtFloat);
    e.selectAll();
    Type(&e, QStringLiteral("1.2.x3e4E"));
    EXPECT_EQ(e.text(), QStringLiteral("1.23e4"));

    e.SetEditorEnabled(false);
    e.end(false);
    Type(&e, QStringLiteral("5"));
    Key(&e, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(e.text(), QStringLiteral("1.23e4"));
    e.SetValue(7);
    EXPECT_EQ(e.text(), QStringLiteral("7.00")) << "code still sets the value";
}

// Swiss and French users type commas, Swiss German and English users points:
// in a float field either one is the decimal separator, shown as the user's,
// and a second one is refused.
TEST(NumericEdit, EitherSeparatorTypedIsTheDecimalSeparatorInEveryLocale)
{
    // Eight typings are run in each of four locales. The shown text must never hold the other
    // separator, because a typed one is swapped for the locale's own. A second separator is
    // dropped, so "1,2,5" reads 1.25. After leaving, the text is the two-decimal form without
    // group separators.
    struct Locale {
        const char* name;
        QLocale locale;
    };
    const Locale locales[] = {{"C", QLocale::c()},
                              {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom)},
                              {"de_CH", QLocale(QLocale::German, QLocale::Switzerland)},
                              {"fr_CH", QLocale(QLocale::French, QLocale::Switzerland)}};
    struct Typed {
        const char* keys;
        double value;
    };
    const Typed typed[] = {{"1,5", 1.5},   {"1.5", 1.5},   {"0,25", 0.25},  {",5", 0.5},
                           {"1,2,5", 1.25}, {"1.2,5", 1.25}, {"-3,75", -3.75}, {"12", 12}};
    for (const Locale& l : locales) {
        for (const Typed& t : typed) {
            SCOPED_TRACE(std::string(l.name) + " typing " + t.keys);
            TNumericEdit e;
            e.SetLocale(l.locale);
            e.SetValueType(vtFloat);
            e.selectAll();
            Type(&e, QString::fromLatin1(t.keys));
            const QString shown = e.text();
            const QString other = l.locale.decimalPoint() == QStringLiteral(".") ? QStringLiteral(",")
                                                                                   : QStringLiteral(".");
            EXPECT_FALSE(shown.contains(other)) << shown.toStdString();
            Leave(&e);
            EXPECT_DOUBLE_EQ(e.Value(), t.value) << e.text().toStdString();
            EXPECT_EQ(e.text(), l.locale.toString(t.value, 'f', 2).remove(l.locale.groupSeparator()));
        }
    }
}

// setSelection(1, 3) selects ",50". The typed "." replaces that selection, so no second separator
// can appear and the text becomes "2,7". Ctrl+V carries the control character 0x16 as its text.
// Pasted "3.25" takes the comma. "1,234.5" holds two separators and is refused whole. ".5" pasted
// after "3,25" would add a second separator and is refused, but after "4" it gives 4.5.
TEST(NumericEdit, SeparatorReplacesASelectionAndPasteFollowsTheSameRule)
{
    TNumericEdit e;
    e.SetLocale(kComma);
    e.SetValueType(vtFloat);
    e.SetValue(2.5);                        // "2,50"
    e.setSelection(1, 3);                   // ",50" selected
    Type(&e, QStringLiteral(".7"));
    EXPECT_EQ(e.text(), QStringLiteral("2,7")) << "the selected separator goes with the selection";

    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    e.selectAll();
    clipboard->setText(QStringLiteral("3.25"));
    Key(&e, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(e.text(), QStringLiteral("3,25")) << "pasted with the user's separator";

    clipboard->setText(QStringLiteral("1,234.5"));
    e.selectAll();
    Key(&e, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(e.text(), QStringLiteral("3,25")) << "two separators are refused";
    e.end(false);
    clipboard->setText(QStringLiteral(".5"));
    e.PasteText(clipboard->text());
    EXPECT_EQ(e.text(), QStringLiteral("3,25")) << "nor a second one beside the text";
    e.setText(QStringLiteral("4"));
    e.end(false);
    e.PasteText(QStringLiteral(".5"));
    EXPECT_DOUBLE_EQ(e.Value(), 4.5);
}

// The library dialogs' number fields are plain line edits that show ".":
// the same rule through the shared key handler.
TEST(NumericEdit, PlainNumberFieldsTakeEitherSeparatorOnce)
{
    // HandleDecimalSeparatorKey returns true when it has dealt with the key, and only otherwise is
    // the event delivered. Here "." is passed as the separator to show, although the locale is
    // comma. The keys 1 , 2 . , 5 give "1.25": the first comma becomes "." and both later
    // separators are dropped.
    QLineEdit e;
    e.setLocale(kComma);
    const auto press = [&e](const QString& text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        if (!HandleDecimalSeparatorKey(&e, &key, QStringLiteral(".")))
            QApplication::sendEvent(&e, &key);
    };
    for (const QString& k : {QStringLiteral("1"), QStringLiteral(","), QStringLiteral("2"),
                             QStringLiteral("."), QStringLiteral(","), QStringLiteral("5")})
        press(k);
    EXPECT_EQ(e.text(), QStringLiteral("1.25"));
}

// The layer thickness is a spin box of reals: the same rule.
TEST(NumericEdit, SpinBoxesTakeEitherSeparator)
{
    // After AcceptEitherDecimalSeparator, the spin box takes "2,5" as 2.5 in both locales. In
    // "3.7.5" the second dot is dropped, giving 3.75.
    for (const QLocale& locale : {QLocale::c(), kComma}) {
        SCOPED_TRACE(locale.name().toStdString());
        QDoubleSpinBox spin;
        spin.setLocale(locale);
        spin.setRange(0, 1000);
        spin.setDecimals(2);
        AcceptEitherDecimalSeparator(&spin);
        spin.selectAll();
        Type(&spin, QStringLiteral("2,5"));
        EXPECT_DOUBLE_EQ(spin.value(), 2.5);
        spin.selectAll();
        Type(&spin, QStringLiteral("3.7.5"));
        EXPECT_DOUBLE_EQ(spin.value(), 3.75);
    }
}

// Each SetValue is followed by ValidateAndReformat. 6 is above the max of 5 and 0.5 is below the
// min of 1, so two signals fire, with greater set to true and false. 3 lies inside and fires
// nothing. Limits set with min above max (5 and 1) fire nothing, even for 100.
TEST(NumericEdit, SignalsValuesOutsideTheWarningLimits)
{
    TNumericEdit e;
    e.SetLocale(kDot);
    e.SetValueType(vtFloat);
    QList<std::pair<double, bool>> warnings;
    QObject::connect(&e, &TNumericEdit::onValueWarning,
                     [&](QObject*, double v, bool greater) { warnings.append({v, greater}); });
    e.SetMinWarningValue(1);
    e.SetMaxWarningValue(5);
    e.SetValue(6);
    e.ValidateAndReformat();
    e.SetValue(0.5);
    e.ValidateAndReformat();
    e.SetValue(3);
    e.ValidateAndReformat();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0], std::make_pair(6.0, true));
    EXPECT_EQ(warnings[1], std::make_pair(0.5, false));

    warnings.clear();
    e.SetMinWarningValue(5);
    e.SetMaxWarningValue(1);   // unordered: nothing fires
    e.SetValue(100);
    e.ValidateAndReformat();
    EXPECT_TRUE(warnings.isEmpty());
}

// The dialog is shown so that OK acts as its default button. Return in the edit clicks OK exactly
// once and leaves the text at "0".
TEST(NumericEdit, EnterActivatesTheDialogsDefaultButton)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new TNumericEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(edit);
    layout->addWidget(ok);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    dialog.show();
    Key(edit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
}
