#pragma once
// TNumericEdit: the single-line edit through which every editor window enters
// numbers. It holds a number of one of four value types, filters the keys that
// may be typed, keeps the number inside a range, shows it with a display factor
// and a number format, and rewrites its text in canonical form when the focus
// leaves it.
//
// Units: Value is in the program's units; the text shows Value x ScaleValue (a
// factor of 0 counts as 1). MinValue and MaxValue are in display units;
// MinWarningValue and MaxWarningValue are compared with Value itself.
//
// The conversions between number and text live in TNumericFormat, which needs
// no widget; the control applies them to its text.
#include <QLineEdit>
#include <QLocale>
#include <QString>

#include <functional>

enum TValueType { vtInteger = 0, vtFloat = 1, vtHex = 2, vtIP = 3 };
enum TValueRange { vrAll = 0, vrNegative = 1, vrNegativeOrNull = 2, vrPositive = 3, vrPositiveOrNull = 4 };
// The float formats of the number-to-text conversion.
enum TFloatFormat { ffGeneral = 0, ffExponent = 1, ffFixed = 2, ffNumber = 3, ffCurrency = 4 };

// The number settings of a numeric edit and the conversions they define.
struct TNumericFormat {
    TValueType ValueType = vtInteger;
    TValueRange ValueRange = vrAll;
    TFloatFormat FloatFormat = ffFixed;
    int Decimal = 2;
    int Precision = 15;
    double ScaleValue = 1;
    double MinValue = 0;
    double MaxValue = 0;
    QLocale Locale;            // the user's locale (decimal separator)

    // The display factor: ScaleValue, 1 when it is 0.
    double Factor() const { return ScaleValue != 0 ? ScaleValue : 1; }
    // The range (when MaxValue > MinValue), then the sign rule.
    double ClampValue(double x) const;
    // The clamped value as text, times the factor when applyFactor.
    QString FormatValue(bool applyFactor, double value) const;
    // The text as a value in program units; unparsable text gives MinValue / f.
    double ParseText(const QString& text) const;
    // Whether the text reads as a finite number of an integer or float
    // field (true for the other types).
    bool ReadsAsNumber(const QString& text) const;
    // The clamped value rounded as the text shows it, back in program units.
    double RoundedAsDisplayed(double value) const;
    // Whether a key may go into a field that holds text.
    bool IsValidChar(QChar key, const QString& text, bool editorEnabled) const;

    // Decimal separators: in a float field "." and "," both stand for the
    // user's decimal separator, which is what the text shows.
    static bool IsSeparatorKey(QChar key, const QLocale& locale);
    static bool HoldsSeparator(const QString& text, const QLocale& locale);
    // Text pasted into a float field with its separators shown as the user's;
    // false (nothing to insert) when the field would hold two separators.
    bool PastedText(const QString& remaining, QString& pasted) const;

    // Addresses of the IP type: a 32-bit value in network order as dotted
    // text and back (0xFFFFFFFF, as the platform answers, when invalid).
    static QString IPToText(quint32 address);
    static quint32 TextToIP(const QString& text);
};

class QAbstractSpinBox;
class QKeyEvent;

// A number as the windows show it beside their numeric fields: in the
// locale of those fields, without group separators, `decimals` digits after
// the separator. An empty text for a value that is not a number.
QString FormatNumber(double value, int decimals);
// The locale of those numbers: the user's, without group separators.
QLocale NumberLocale();
QString FormatNumber(double value, int decimals, const QLocale& locale);

// A decimal separator key typed into a line edit that holds one number:
// "." or "," is inserted as `separator` (replacing the selection) when the
// text left beside the selection holds none, else refused with a beep.
// Returns false, leaving the event alone, for any other key.
bool HandleDecimalSeparatorKey(QLineEdit* edit, QKeyEvent* event, const QString& separator);
// The same rule for a spin box of reals: either separator typed is its
// locale's decimal separator.
void AcceptEitherDecimalSeparator(QAbstractSpinBox* spin);

class TNumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumericEdit(QWidget* parent = nullptr);
    ~TNumericEdit() override;

    Qt::Alignment GetAlignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment); }

    int Decimal() const { return m_format.Decimal; }
    void SetDecimal(int decimal);
    int Precision() const { return m_format.Precision; }
    void SetPrecision(int precision);
    TFloatFormat FloatFormat() const { return m_format.FloatFormat; }
    void SetFloatFormat(TFloatFormat format);
    double ScaleValue() const { return m_format.ScaleValue; }
    void SetScaleValue(double scale);
    TValueRange ValueRange() const { return m_format.ValueRange; }
    void SetValueRange(TValueRange range);
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool enabled) { m_editorEnabled = enabled; }
    double MaxValue() const { return m_format.MaxValue; }
    void SetMaxValue(double v) { m_format.MaxValue = v; }
    double MinValue() const { return m_format.MinValue; }
    void SetMinValue(double v) { m_format.MinValue = v; }
    double MaxWarningValue() const { return m_maxWarning; }
    void SetMaxWarningValue(double v) { m_maxWarning = v; }
    double MinWarningValue() const { return m_minWarning; }
    void SetMinWarningValue(double v) { m_minWarning = v; }
    TValueType ValueType() const { return m_format.ValueType; }
    void SetValueType(TValueType type);

    // Read: the text parsed. Write: the text becomes the formatted, clamped
    // value times the factor.
    double Value() const;
    void SetValue(double value);
    // The value rounded as it is displayed, in program units: what editors
    // write to elements.
    // Shows a stored value: as SetValue when the field can hold it; else the
    // value itself, unclamped, on a marked background with the range in the
    // tool tip. Such a value stays as it is until the user edits the field.
    void ShowStoredValue(double value);
    // Shows a stored text as it stands (no figure, or one that cannot be
    // right) on the same marked background, with `why` as its tool tip; it
    // stays until the user edits the field.
    void ShowStoredText(const QString& text, const QString& why);
    // The field shows a stored value that lies outside what it accepts.
    bool ShowsValueOutside() const { return m_outside; }
    // After a switch of language: the tool tip of a value outside the range
    // says so in the new language.
    void Retranslate();
    // An empty text means "not entered": it stays empty when the focus
    // leaves, instead of becoming the lowest value.
    void SetEmptyAllowed(bool allowed) { m_emptyAllowed = allowed; }
    bool EmptyAllowed() const { return m_emptyAllowed; }
    double asFloat() const;
    void SetAsFloat(double value) { SetValue(value); }
    qint64 AsInteger() const;

    const TNumericFormat& Format() const { return m_format; }
    // The locale whose decimal separator the field uses (the user's by default).
    void SetLocale(const QLocale& locale);

    // Rewrites the text clamped and canonical when it is not, then checks the
    // warning limits. Runs whenever the field loses the focus. A typed value
    // outside the range is refused with a beep and the range shown.
    virtual void ValidateAndReformat();
    // The range the field accepts, as a user reads it ("0 .. 100", "≥ 0",
    // "> 0, ≤ 100"); empty when any value goes.
    QString RangeText() const;
    // The message of the last value refused for its range (empty when none
    // was); it is shown as a tool tip and in the window's status bar.
    QString RefusalText() const { return m_refusal; }
    // Where the field's caption (with its unit) comes from, for a refusal
    // that names the field, the value typed and the value kept; without
    // one, or with an empty caption, a refusal gives the range alone.
    void SetCaptionSource(std::function<QString()> source) { m_captionSource = std::move(source); }
    bool HasCaptionSource() const { return static_cast<bool>(m_captionSource); }
    virtual bool IsValidChar(QChar key) const;
    // Inserts text as a paste does: in a float field its separators are
    // shown as the user's, and a second separator is refused with a beep.
    void PasteText(const QString& text);

signals:
    // The value lies outside the warning limits: above (isGreater) or below.
    void onValueWarning(QObject* sender, double TheValue, bool isGreater);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Reformat() { SetValue(Value()); }
    // Beep, and the range (with the field's caption, the value typed and
    // `held`, the value kept, when the caption is known) in a tool tip and
    // the window's status bar.
    void RefuseOutOfRange(double held);
    // The same for text that reads as no number (empty, letters), in a
    // field whose caption is known.
    void RefuseNotANumber(double held);

    void MarkOutside(bool on);
    // A value past any a building has (never hundreds of digits): shown
    // short and marked as one that cannot be right; false for any other.
    bool ShowBeyondAnyBuilding(double value);

    TNumericFormat m_format;
    bool m_outside = false;
    bool m_beyond = false;   // the marked value is past any a building has
    QString m_outsideHint;   // the tool tip MarkOutside gave
    bool m_emptyAllowed = false;
    bool m_editorEnabled = true;
    double m_maxWarning = 0;
    double m_minWarning = 0;
    QString m_refusal;
    std::function<QString()> m_captionSource;
};
