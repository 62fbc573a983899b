// The numeric edit control and its number conversions.
#include "uNumericEdit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStatusBar>
#include <QToolTip>

#include "uCoreServices.h"
#include "uMaths.h"

#include <cmath>

namespace {

// Round half to even (the platform's default rounding mode).
double RoundEven(double x) { return std::nearbyint(x); }

// A copy of the locale that neither writes nor accepts group separators. It writes 1234.5 without
// a thousands mark, and "1,234.5" fails to read in an English locale.
QLocale PlainLocale(const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// "d.dddE+xx": precision digits in all, at least `digits` exponent digits.
QString ExponentText(const QLocale& locale, double v, int precision, int digits)
{
    // Infinities and NaN come back in Qt's own text ("inf", "nan") instead of a mantissa and
    // exponent.
    if (!std::isfinite(v))
        return QString::number(v);
    // Precision counts every significant digit and one digit goes before the point, so a precision
    // of 5 gives 4 decimals.
    const int decimals = qMax(0, precision - 1);
    QString c = QString::number(v, 'e', decimals);     // "-1.2345e+05"
    const qsizetype e = c.indexOf(QLatin1Char('e'));
    QString mantissa = c.left(e);
    const QString exponent = c.mid(e + 1);              // "+05"
    const QChar sign = exponent.at(0);
    QString expDigits = exponent.mid(1);
    // Worked example: -123450 with precision 5 and 3 exponent digits. "-1.2345e+05" splits into
    // "-1.2345", the sign '+' and "05". The leading zero is stripped to "5" and padding makes it
    // "005", giving "-1.2345E+005".
    while (expDigits.size() > 1 && expDigits.startsWith(QLatin1Char('0')))
        expDigits.remove(0, 1);
    while (expDigits.size() < digits)
        expDigits.prepend(QLatin1Char('0'));
    // Only the mantissa's point is localized; the exponent keeps an ASCII sign.
    mantissa.replace(QLatin1Char('.'), locale.decimalPoint());
    return mantissa + QLatin1Char('E') + sign + expDigits;
}

// MarkOutside puts the field's text in place of %s. The French texts are used as they stand when
// no core services translate them.
const QString kBeyondFrench =
    QStringLiteral(u"%s\u00a0: le projet tient cette valeur, qu'aucun bâtiment n'a\u00a0; corrigez-la.");
const QString kWorkedOutBeyondFrench =
    QStringLiteral(u"%s\u00a0: chiffre calculé à partir d'une valeur qu'aucun bâtiment n'a\u00a0; corrigez cette "
                   u"valeur là où elle est saisie.");

} // namespace

QString FormatNumber(double value, int decimals, const QLocale& locale)
{
    // Infinities and NaN give an empty string.
    if (!std::isfinite(value))
        return QString();
    // A figure past any a building has, short: never hundreds of digits.
    if (!IsBuildingFigure(value))
        return PlainLocale(locale).toString(value, 'g', QLocale::FloatingPointShortest);
    QString text = PlainLocale(locale).toString(value, 'f', qMax(0, decimals));
    // No "-0.00".
    const QString minus = locale.negativeSign();
    // Rounding can leave a sign on a zero: -0.004 with 2 decimals gives "-0.00", which becomes
    // "0.00". Any nonzero digit keeps the sign.
    if (text.startsWith(minus)) {
        bool zero = true;
        for (QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                zero = false;
        if (zero)
            text.remove(0, minus.size());
    }
    return text;
}

QString FormatNumber(double value, int decimals) { return FormatNumber(value, decimals, QLocale()); }

// The default locale without grouping, the same one FormatNumber uses to write.
QLocale NumberLocale() { return PlainLocale(QLocale()); }

// ---- TNumericFormat -------------------------------------------------------------

double TNumericFormat::ClampValue(double x) const
{
    // The bounds are divided by Factor(), as ParseText divides typed text, so MinValue and
    // MaxValue are bounds on the shown figure.
    const double f = Factor();
    // The bounds apply only when MaxValue exceeds MinValue; equal bounds, both zero for example,
    // mean no range.
    if (MaxValue > MinValue) {
        if (x < MinValue / f)
            x = MinValue / f;
        else if (x > MaxValue / f)
            x = MaxValue / f;
    }
    switch (ValueRange) {
    case vrNegative:
        // The sign rules come after the bounds and win over them. A value on the wrong side of a
        // strict rule moves to one shown unit, 1/f: with a factor of 100, a zero becomes 0.01 and
        // shows as 1.
        if (x >= 0)
            x = -1 / f;
        break;
    case vrNegativeOrNull:
        if (x > 0)
            x = 0;
        break;
    case vrPositive:
        if (x <= 0)
            x = 1 / f;
        break;
    case vrPositiveOrNull:
        if (x < 0)
            x = 0;
        break;
    case vrAll:
        break;
    }
    return x;
}

// With applyFactor false the text shows program units; otherwise it shows the scaled value.
QString TNumericFormat::FormatValue(bool applyFactor, double value) const
{
    const double g = applyFactor ? Factor() : 1;
    // The value is clamped before scaling, so the text never shows a figure that the format would
    // refuse.
    const double v = ClampValue(value) * g;
    const int precision = std::abs(Precision);
    const int digits = std::abs(Decimal);
    switch (ValueType) {
    case vtInteger:
        // Integer, hex and IP values round half to even: 2.5 shows as "2" and 3.5 as "4".
        return QString::number(static_cast<qint64>(RoundEven(v)));
    case vtHex:
        return QString::number(static_cast<qint64>(RoundEven(v)), 16).toUpper();
    case vtIP:
        // The value is cast through qint64 and then to 32 bits, keeping its low 32 bits.
        return IPToText(static_cast<quint32>(static_cast<qint64>(RoundEven(v))));
    case vtFloat:
        break;
    }
    const QLocale plain = PlainLocale(Locale);
    QString text;
    switch (FloatFormat) {
    case ffGeneral:
        // A Precision of 0 means 15 significant digits, both here and for the exponent form. The
        // signs of Precision and Decimal are dropped.
        text = plain.toString(v, 'g', precision == 0 ? 15 : precision);
        break;
    case ffExponent:
        return ExponentText(Locale, v, precision == 0 ? 15 : precision, digits);
    case ffFixed:
        text = plain.toString(v, 'f', digits);
        break;
    case ffNumber:
    case ffCurrency: {
        // Only the number and currency formats keep the locale's grouping; no currency symbol is
        // added.
        QLocale grouped = Locale;
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        text = grouped.toString(v, 'f', digits);
        break;
    }
    }
    // No "-0.00": a value that shows as zero shows without sign.
    if (text.startsWith(Locale.negativeSign())) {
        bool allZero = true;
        for (QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        // Text in exponent form keeps its sign, since its digits include those of the exponent.
        if (allZero && !text.contains(QLatin1Char('E'), Qt::CaseInsensitive))
            text.remove(0, Locale.negativeSign().size());
    }
    return text;
}

double TNumericFormat::ParseText(const QString& text) const
{
    const double f = Factor();
    const QString t = text.trimmed();
    bool ok = false;
    switch (ValueType) {
    case vtInteger: {
        const qint64 n = t.toLongLong(&ok, 10);
        // Text that does not read as a number gives MinValue in program units, so an empty or
        // garbled field reads as the lower bound.
        return ok ? RoundEven(static_cast<double>(n) / f) : RoundEven(MinValue / f);
    }
    case vtFloat: {
        // Group separators are refused, so "1,000" in an English locale fails and gives the lower
        // bound.
        const double v = PlainLocale(Locale).toDouble(t, &ok);
        return ok && std::isfinite(v) ? v / f : MinValue / f;
    }
    case vtHex: {
        const qint64 n = t.toLongLong(&ok, 16);
        return ok ? RoundEven(static_cast<double>(n) / f) : RoundEven(MinValue / f);
    }
    case vtIP: {
        // Trailing dots, left while an address is still being typed, are dropped before TextToIP
        // reads the rest.
        QString s = text;
        while (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return static_cast<double>(TextToIP(s));
    }
    }
    return MinValue / f;
}

bool TNumericFormat::ReadsAsNumber(const QString& text) const
{
    const QString t = text.trimmed();
    bool ok = false;
    if (ValueType == vtInteger)
        t.toLongLong(&ok, 10);
    else if (ValueType == vtFloat)
        ok = std::isfinite(PlainLocale(Locale).toDouble(t, &ok)) && ok;
    else
        return true;
    return ok;
}

double TNumericFormat::RoundedAsDisplayed(double value) const
{
    if (ValueType == vtIP)
        return ClampValue(value);
    // The text the field shows, read back in program units: what the user
    // sees is what is stored, whatever the display factor.
    return ParseText(FormatValue(true, value));
}

bool TNumericFormat::IsValidChar(QChar key, const QString& text, bool editorEnabled) const
{
    const char16_t code = key.unicode();
    // While the editor is disabled, Backspace and every printable Latin-1 key are refused. Other
    // control codes and characters above 255 go on to the tests below.
    if (!editorEnabled && (code == 8 || (code >= 32 && code <= 255)))
        return false;
    // The remaining control codes, Enter and Tab for example, are always let through.
    if (code < 32)
        return true;
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return true;
    switch (ValueType) {
    case vtInteger:
        return key == QLatin1Char('+') || key == QLatin1Char('-');
    case vtFloat: {
        if (key == QLatin1Char('+') || key == QLatin1Char('-'))
            return true;
        // A decimal separator is let in only when the text holds none yet, whether '.', ',' or the
        // locale's own point.
        if (IsSeparatorKey(key, Locale) && !HoldsSeparator(text, Locale))
            return true;
        // Only one exponent mark, of either case, is allowed per text.
        if ((key == QLatin1Char('E') || key == QLatin1Char('e'))
            && !text.toUpper().contains(QLatin1Char('E')))
            return true;
        return false;
    }
    case vtHex:
        return key == QLatin1Char('+') || key == QLatin1Char('-')
            || (key >= QLatin1Char('A') && key <= QLatin1Char('F'))
            || (key >= QLatin1Char('a') && key <= QLatin1Char('f'));
    case vtIP:
        // IP fields take digits and dots only; the number of dots is not checked while typing.
        return key == QLatin1Char('.');
    }
    return false;
}

bool TNumericFormat::IsSeparatorKey(QChar key, const QLocale& locale)
{
    // '.' and ',' both count as separators whatever the locale, as well as the locale's own
    // decimal point.
    return key == QLatin1Char('.') || key == QLatin1Char(',') || QString(key) == locale.decimalPoint();
}

bool TNumericFormat::HoldsSeparator(const QString& text, const QLocale& locale)
{
    for (QChar c : text)
        if (IsSeparatorKey(c, locale))
            return true;
    return false;
}

// Only float fields are checked. Returns false, leaving pasted unchanged, when the paste would
// bring the text to two separators.
bool TNumericFormat::PastedText(const QString& remaining, QString& pasted) const
{
    if (ValueType != vtFloat)
        return true;
    const QString separator = Locale.decimalPoint();
    QString mapped;
    // A separator already in the text that stays beside the selection counts. Pasting "3.5" into
    // "1,2" with nothing selected is refused.
    int separators = HoldsSeparator(remaining, Locale) ? 1 : 0;
    for (QChar c : pasted) {
        if (IsSeparatorKey(c, Locale)) {
            ++separators;
            // Each pasted separator becomes the locale's decimal point, so "3.5" pasted in a comma
            // locale goes in as "3,5".
            mapped += separator;
        } else {
            mapped += c;
        }
    }
    if (separators > 1)
        return false;
    pasted = mapped;
    return true;
}

QString TNumericFormat::IPToText(quint32 address)
{
    // Network order: the first byte in memory is the first number.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QString::number(b[0]), QString::number(b[1]), QString::number(b[2]), QString::number(b[3]));
}

quint32 TNumericFormat::TextToIP(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0xFFFFFFFFu;
    quint32 address = 0;
    unsigned char* b = reinterpret_cast<unsigned char*>(&address);
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint n = parts.at(i).toUInt(&ok, 10);
        if (!ok || n > 255)
            return 0xFFFFFFFFu;
        b[i] = static_cast<unsigned char>(n);
    }
    return address;
}

// ---- Typed separators ------------------------------------------------------------

namespace {
// The text of the edit without its selection: what stays beside a typed key.
QString TextBesideSelection(const QLineEdit* edit)
{
    QString t = edit->text();
    // The selection is removed by its start and length, leaving the text that a typed key would
    // stand beside.
    if (edit->hasSelectedText())
        t.remove(edit->selectionStart(), edit->selectedText().size());
    return t;
}
} // namespace

// Returns true when the event was consumed, either by inserting the separator or by a beep, and
// false when normal key handling should go on.
bool HandleDecimalSeparatorKey(QLineEdit* edit, QKeyEvent* event, const QString& separator)
{
    const QString typed = event->text();
    // Shortcuts with Ctrl or Meta, and events of no character or of several characters, are left
    // to the normal handling.
    if (typed.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QLocale locale = edit->locale();
    const QChar key = typed.at(0);
    if (!TNumericFormat::IsSeparatorKey(key, locale) && QString(key) != separator)
        return false;
    // The event is accepted before the checks, so the typed character itself never reaches the
    // edit; the separator goes in or a beep sounds.
    event->accept();
    const QString beside = TextBesideSelection(edit);
    // A second separator, in any of its forms, or a read-only edit gives a beep instead of an
    // insert.
    if (TNumericFormat::HoldsSeparator(beside, locale) || beside.contains(separator)
        || edit->isReadOnly()) {
        QApplication::beep();
        return true;
    }
    // insert replaces any selection, so typing a separator over selected text is allowed when none
    // stays beside it.
    edit->insert(separator);
    return true;
}

namespace {
// Key filter of a spin box: the separator keys go to its line edit.
class TSpinSeparatorFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
        // Every other event, and any watched object that is not a spin box, passes through
        // unchanged.
        if (event->type() != QEvent::KeyPress || !spin)
            return false;
        auto* edit = spin->findChild<QLineEdit*>();
        // The separator inserted is the decimal point of the spin box's locale, whichever
        // separator key was pressed.
        return edit && !spin->isReadOnly()
            && HandleDecimalSeparatorKey(edit, static_cast<QKeyEvent*>(event), spin->locale().decimalPoint());
    }
};
} // namespace

void AcceptEitherDecimalSeparator(QAbstractSpinBox* spin)
{
    // The filter is a child of the spin box and goes with it. A null spin box is ignored.
    if (spin)
        spin->installEventFilter(new TSpinSeparatorFilter(spin));
}

// ---- TNumericEdit ----------------------------------------------------------------

TNumericEdit::TNumericEdit(QWidget* parent) : QLineEdit(parent)
{
    // Figures line up on their last digit.
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QStringLiteral("0"));
    // A stored value shown marked is the user's to replace: typing ends the mark.
    connect(this, &QLineEdit::textEdited, this, [this] { MarkOutside(false); });
}

TNumericEdit::~TNumericEdit()
{
    // No change events while the control goes.
    blockSignals(true);
}

void TNumericEdit::SetDecimal(int decimal)
{
    m_format.Decimal = decimal;
    Reformat();
}

void TNumericEdit::SetPrecision(int precision)
{
    m_format.Precision = precision;
    Reformat();
}

void TNumericEdit::SetFloatFormat(TFloatFormat format)
{
    m_format.FloatFormat = format;
    Reformat();
}

void TNumericEdit::SetScaleValue(double scale)
{
    // A scale of zero, or one equal to the current factor, changes nothing.
    if (scale == 0 || scale == m_format.Factor())
        return;
    // The text stays what it was and is read again with the new factor.
    const QString shown = text();
    m_format.ScaleValue = scale;
    SetValue(m_format.ParseText(shown));
}

void TNumericEdit::SetValueRange(TValueRange range)
{
    m_format.ValueRange = range;
    Reformat();
}

void TNumericEdit::SetValueType(TValueType type)
{
    m_format.ValueType = type;
    Reformat();
}

void TNumericEdit::SetLocale(const QLocale& locale)
{
    const double v = Value();
    // A field that may be empty and is empty stays empty, instead of showing the lower bound that
    // an empty text would parse to.
    const bool empty = m_emptyAllowed && text().trimmed().isEmpty();
    m_format.Locale = locale;
    // The line edit's own locale is set as well, because HandleDecimalSeparatorKey reads it when
    // deciding which keys are separators.
    setLocale(locale);
    if (!empty)
        SetValue(v);
}

// The text is parsed on every call; no value is cached.
double TNumericEdit::Value() const { return m_format.ParseText(text()); }

bool TNumericEdit::ShowBeyondAnyBuilding(double value)
{
    const bool numeric = m_format.ValueType == vtInteger || m_format.ValueType == vtFloat;
    // NaN, figures IsBuildingFigure accepts, and hex or IP fields take the normal display.
    if (!numeric || std::isnan(value) || IsBuildingFigure(value))
        return false;
    // Held as it is, short, and marked as a value that cannot be right; a
    // figure the program works out (a read-only field) is no value of the
    // project: three digits tell its size.
    MarkOutside(false);
    setText(PlainLocale(m_format.Locale)
                .toString(value * m_format.Factor(), 'g', isReadOnly() ? 3 : QLocale::FloatingPointShortest));
    m_beyond = true;
    MarkOutside(true);
    return true;
}

void TNumericEdit::SetValue(double value)
{
    if (ShowBeyondAnyBuilding(value))
        return;
    MarkOutside(false);
    const QString t = m_format.FormatValue(true, value);
    // The text is set only when it changes, which avoids a textChanged and a cursor reset on every
    // call.
    if (t != text())
        setText(t);
}

void TNumericEdit::ShowStoredValue(double value)
{
    if (ShowBeyondAnyBuilding(value))
        return;
    const double f = m_format.Factor();
    const bool numeric = m_format.ValueType == vtInteger || m_format.ValueType == vtFloat;
    // In an integer field, a value that is not whole after scaling does not fit: 2.5 shows as
    // "2.5", marked, instead of being rounded.
    const bool whole = m_format.ValueType != vtInteger || value * f == std::nearbyint(value * f);
    // A value within range and whole goes through SetValue; any other shows as it is and is
    // marked.
    if (!numeric || !std::isfinite(value) || (m_format.ClampValue(value) == value && whole)) {
        MarkOutside(false);
        SetValue(value);
        return;
    }
    // The value as it is, in the field's format where that shows it whole.
    const QLocale plain = PlainLocale(m_format.Locale);
    // Fixed decimals are used only when they read back exactly. 0.125 with 2 decimals does not, so
    // "0.125" is kept.
    QString t = plain.toString(value * f, 'g', 15);
    if (m_format.ValueType == vtFloat && m_format.FloatFormat == ffFixed) {
        const QString fixed = plain.toString(value * f, 'f', std::abs(m_format.Decimal));
        if (plain.toDouble(fixed) == value * f)
            t = fixed;
    }
    setText(t);
    MarkOutside(true);
}

void TNumericEdit::ShowStoredText(const QString& shown, const QString& why)
{
    setText(shown);
    MarkOutside(true);
    // Set after MarkOutside, which writes its own range tip, so the given reason is what shows.
    // Retranslate leaves it alone because it differs from the stored hint.
    setToolTip(why);
}

void TNumericEdit::MarkOutside(bool on)
{
    // Nothing happens when the state is unchanged, so redoing a mark needs m_outside cleared
    // first, as Retranslate does.
    if (on == m_outside)
        return;
    m_outside = on;
    QPalette p = palette();
    // The pale red base is set in all three colour groups, so unfocused and disabled fields show
    // the mark too. Unmarking puts back the application palette's Base for this widget.
    const QColor base = on ? QColor(0xFF, 0xD6, 0xD6) : QApplication::palette(this).color(QPalette::Base);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, base);
    setPalette(p);
    if (on && m_beyond) {
        const QString key = isReadOnly() ? QStringLiteral("FigureBeyondAnyBuildingWorkedOut")
                                         : QStringLiteral("FigureBeyondAnyBuildingHeld");
        const QString& french = isReadOnly() ? kWorkedOutBeyondFrench : kBeyondFrench;
        m_outsideHint = Core() ? Core()->Translate(key, french) : french;
        // %s is replaced after translation, so translated texts must keep the placeholder.
        m_outsideHint.replace(QStringLiteral("%s"), text());
        setToolTip(m_outsideHint);
    } else if (on) {
        const QString french = QStringLiteral("Valeur hors des limites admises\u00a0: %s");
        QString message = Core() ? Core()->Translate(QStringLiteral("ValueOutOfRange"), french) : french;
        m_outsideHint = message.replace(QStringLiteral("%s"), RangeText());
        setToolTip(m_outsideHint);
    } else {
        // Unmarking resets m_beyond, so the next mark is a range mark unless ShowBeyondAnyBuilding
        // sets it again.
        m_beyond = false;
        m_outsideHint.clear();
        setToolTip(QString());
    }
}

void TNumericEdit::Retranslate()
{
    // The hint is redone in the new language only while it is still the field's tool tip.
    if (!m_outside || m_outsideHint.isEmpty() || toolTip() != m_outsideHint)
        return;   // a tool tip of the window's own stays its own
    // m_outside is cleared so that MarkOutside(true) does not return early. m_beyond is untouched,
    // so the same kind of hint comes back.
    m_outside = false;
    MarkOutside(true);
}

// The value as the text rounds it: 3.14159 shown with two decimals gives 3.14.
double TNumericEdit::asFloat() const { return m_format.RoundedAsDisplayed(Value()); }

// The shown value is rounded half to even.
qint64 TNumericEdit::AsInteger() const { return static_cast<qint64>(std::nearbyint(asFloat())); }

namespace {

// A bound as a user reads it: as short as the number allows, no grouping.
QString BoundText(double v, const QLocale& locale)
{
    return PlainLocale(locale).toString(v, 'g', QLocale::FloatingPointShortest);
}

// Bounds this large stand for "no upper limit".
constexpr double kNoUpperBound = 1e6;

} // namespace

QString TNumericEdit::RangeText() const
{
    if (m_format.ValueType != vtInteger && m_format.ValueType != vtFloat)
        return QString();
    const QLocale& locale = m_format.Locale;
    const bool ranged = m_format.MaxValue > m_format.MinValue;
    // Missing or inverted bounds leave both ends infinite until the sign rule narrows them.
    double lo = ranged ? m_format.MinValue : -HUGE_VAL;
    // A MaxValue of 1e6 or more reads as no upper limit.
    double hi = ranged && m_format.MaxValue < kNoUpperBound ? m_format.MaxValue : HUGE_VAL;
    bool loOpen = false;
    bool hiOpen = false;
    switch (m_format.ValueRange) {
    case vrPositiveOrNull: lo = qMax(lo, 0.0); break;
    case vrPositive:
        // Worked example: a positive rule with bounds 0 and 10 makes the lower end open, giving ">
        // 0, ≤ 10".
        if (lo <= 0) {
            lo = 0;
            loOpen = true;
        }
        break;
    case vrNegativeOrNull: hi = qMin(hi, 0.0); break;
    case vrNegative:
        if (hi >= 0) {
            hi = 0;
            hiOpen = true;
        }
        break;
    case vrAll: break;
    }
    const bool hasLo = std::isfinite(lo);
    const bool hasHi = std::isfinite(hi);
    // Two closed ends give "0 .. 10"; no bounds and no sign rule give an empty string.
    if (hasLo && hasHi && !loOpen && !hiOpen)
        return BoundText(lo, locale) + QStringLiteral(" .. ") + BoundText(hi, locale);
    QStringList parts;
    if (hasLo)
        parts << (loOpen ? QStringLiteral("> ") : QStringLiteral("≥ ")) + BoundText(lo, locale);
    if (hasHi)
        parts << (hiOpen ? QStringLiteral("< ") : QStringLiteral("≤ ")) + BoundText(hi, locale);
    return parts.join(QStringLiteral(", "));
}

void TNumericEdit::RefuseOutOfRange(double held)
{
    QApplication::beep();
    // The caption comes from an optional callback. Without one, or with an empty caption, the
    // message does not name the field.
    const QString caption = m_captionSource ? m_captionSource() : QString();
    QString message;
    if (caption.isEmpty()) {
        const QString french = QStringLiteral("Valeur hors des limites admises\u00a0: %s");
        message = Core() ? Core()->Translate(QStringLiteral("ValueOutOfRange"), french) : french;
        message.replace(QStringLiteral("%s"), RangeText());
    } else {
        // Named as the check list names a figure: caption, the value typed,
        // the limit, and the value the field keeps in its place.
        const QString french = QStringLiteral(u"«\u00a0%1\u00a0» = %2\u00a0: valeur hors des limites admises "
                                              u"(%3)\u00a0; le champ retient %4");
        // Worked example: caption "Surface", typed "-5", range "≥ 0" and held 0 with 2 decimals
        // give «Surface» = -5 : valeur hors des limites admises (≥ 0) ; le champ retient 0.00.
        message = (Core() ? Core()->Translate(QStringLiteral("ValueOutOfRangeNamed"), french) : french)
                      .arg(caption, text().trimmed(), RangeText(), m_format.FormatValue(true, held));
    }
    m_refusal = message;
    if (QWidget* w = window()) {
        // A bar hidden until it has something to say takes the message too.
        for (QStatusBar* bar : w->findChildren<QStatusBar*>())
            if (bar->isVisibleTo(w) || bar->property("showsRefusals").toBool())
                bar->showMessage(message, 8000);
    }
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
}

void TNumericEdit::RefuseNotANumber(double held)
{
    // Told only where the field is named: text that is no number (an empty
    // field, letters) then never becomes a figure without a word.
    const QString caption = m_captionSource ? m_captionSource() : QString();
    // A field with no caption falls silently to its held value.
    if (caption.isEmpty())
        return;
    QApplication::beep();
    const QString french = QStringLiteral(u"«\u00a0%1\u00a0» = «\u00a0%2\u00a0»\u00a0: ce n'est pas un nombre "
                                          u"(limites admises\u00a0: %3)\u00a0; le champ retient %4");
    const QString range = RangeText();
    // "-" stands in the message for the range when the format gives no range text.
    m_refusal = (Core() ? Core()->Translate(QStringLiteral("ValueNotANumberNamed"), french) : french)
                    .arg(caption, text().trimmed(), range.isEmpty() ? QStringLiteral("-") : range,
                         m_format.FormatValue(true, held));
    if (QWidget* w = window()) {
        for (QStatusBar* bar : w->findChildren<QStatusBar*>())
            if (bar->isVisibleTo(w) || bar->property("showsRefusals").toBool())
                bar->showMessage(m_refusal, 8000);
    }
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), m_refusal, this);
}

void TNumericEdit::ValidateAndReformat()
{
    // A stored value outside the range stays shown as it is until edited.
    if (m_outside && !isModified())
        return;
    MarkOutside(false);
    // An allowed empty field is left empty, and text of blanks only is cleared, instead of taking
    // the lower bound.
    if (m_emptyAllowed && text().trimmed().isEmpty()) {
        if (!text().isEmpty())
            setText(QString());
        return;
    }
    const double v = Value();
    // A refused value gives way to its bound, which the field then shows and
    // holds, however far past any building the typed one lay.
    const double held = m_format.ClampValue(v);
    const bool figure = m_format.ValueType == vtInteger || m_format.ValueType == vtFloat;
    // Worked example: with range 0..10, typing "12" gives v 12 and held 10, a refusal, and the
    // field then shows 10. Text such as "abc" parses to the lower bound, so held equals v and the
    // second branch tells it. Read-only fields and hex or IP fields are never refused.
    if (held != v && !text().trimmed().isEmpty() && !isReadOnly() && figure)
        RefuseOutOfRange(held);
    else if (figure && !isReadOnly() && !m_format.ReadsAsNumber(text()))
        RefuseNotANumber(held);
    // The text is written again when the value was clamped, the text is empty, or it differs from
    // its canonical form: "3.5" with 2 decimals becomes "3.50".
    if (held != v || text().trimmed().isEmpty() || text() != m_format.FormatValue(true, v))
        SetValue(held);
    // Warnings apply only when the warning range has min below max. They compare the unclamped
    // value, and the flag says whether it lies above.
    if (m_minWarning < m_maxWarning) {
        if (v > m_maxWarning)
            emit onValueWarning(this, v, true);
        else if (v < m_minWarning)
            emit onValueWarning(this, v, false);
    }
}

bool TNumericEdit::IsValidChar(QChar key) const
{
    return m_format.IsValidChar(key, text(), m_editorEnabled);
}

void TNumericEdit::keyPressEvent(QKeyEvent* event)
{
    // In a disabled or read-only editor, Paste, Cut and Delete are swallowed; accepting them keeps
    // them from the parent.
    const bool editsText = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->key() == Qt::Key_Delete;
    if (editsText && (!m_editorEnabled || isReadOnly())) {
        event->accept();
        return;
    }
    // Keyboard paste goes through PasteText, so the separator rule holds for pasted text too.
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        if (const QClipboard* clipboard = QApplication::clipboard())
            PasteText(clipboard->text());
        return;
    }
    // In float fields HandleDecimalSeparatorKey inserts the locale's point for '.' as well as ','.
    if (m_format.ValueType == vtFloat && m_editorEnabled
        && HandleDecimalSeparatorKey(this, event, m_format.Locale.decimalPoint()))
        return;
    // Each character of the event text is checked, and a single invalid one rejects the whole key
    // press.
    if (!editsText && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        for (QChar c : event->text()) {
            if (c.unicode() == 127)
                continue;   // the Delete key, handled above
            if (!IsValidChar(c)) {
                QApplication::beep();
                event->accept();
                return;
            }
        }
    }
    // Navigation keys, shortcuts and valid characters reach the base handler.
    QLineEdit::keyPressEvent(event);
}

void TNumericEdit::PasteText(const QString& text)
{
    if (!m_editorEnabled || isReadOnly())
        return;
    QString pasted = text;
    // Pasted text is checked against the text that stays once the selection is replaced.
    if (!m_format.PastedText(TextBesideSelection(this), pasted)) {
        QApplication::beep();
        return;
    }
    // insert replaces the selection with the mapped text.
    insert(pasted);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The base handler runs first, then the text is validated and reformatted on every loss of
    // focus.
    ValidateAndReformat();
}

void TNumericEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // QLineEdit names the actions of its standard menu, so they are matched by object name.
    for (QAction* a : menu->actions()) {
        const QString name = a->objectName();
        if (!m_editorEnabled
            && (name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste")
                || name == QLatin1String("edit-delete")))
            a->setEnabled(false);
        if (name == QLatin1String("edit-paste")) {
            // A paste from the menu follows the separator rule as well.
            disconnect(a, &QAction::triggered, this, &QLineEdit::paste);
            connect(a, &QAction::triggered, this, [this] {
                if (const QClipboard* clipboard = QApplication::clipboard())
                    PasteText(clipboard->text());
            });
        }
    }
    // The menu deletes itself once closed; popup returns at once, unlike exec.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
