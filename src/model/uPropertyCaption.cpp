/*
 * Names an element's properties in messages the way its window captions them. A caption is looked
 * up in a static table of field captions, then in a table of hidden figures, walking up the
 * element's class chain; it is then translated through the core's dictionary and reduced to one
 * plain line. The scale stored with an entry converts file values into the field's unit for
 * display. The Check functions build on these: each turns a refused value into caption, value and
 * bound texts and hands them on, ending in TElement::CheckMessageFmt, whose result says whether
 * the check stops.
 */
#include "uPropertyCaption.h"

#include "uCoreServices.h"
#include "uHelpers.h"
#include "uMaths.h"

#include <QHash>
#include <QRegularExpression>

#include <cstring>
#include <iterator>

namespace {

// clang-format off
const TPropertyCaptionKey kCaptions[] = {
#include "uPropertyCaptionTable.inc"
};
// Hidden figures. The items' conditions of the layer calculation stand in
// their layers window; a0 and tao0 of the utilisation factor (read by the
// post-calculation of SIA 380/1) and the collector's gap transfer (read by
// its collected heat) stand in no window; nor do the figures the files keep
// and no calculation reads: the zone's own limit-value figures and its
// ventilation data, and an HVAC system's stored seasonal efficiencies.
#define HV_LAYER_CONDITIONS(cls)                                                                              \
    {cls, "U_Element_TempInt", "manual_LayersWindow|Interior|Temperature",                                   \
     u"Couches de la construction|Int\u00e9rieur|Temp\u00e9rature [\u00b0C]", 1},                                \
    {cls, "U_Element_TempExt", "manual_LayersWindow|Exterior|Temperature",                                   \
     u"Couches de la construction|Ext\u00e9rieur|Temp\u00e9rature [\u00b0C]", 1},                                \
    {cls, "U_Element_HRInt", "manual_LayersWindow|Interior|RelativeHumidity",                                \
     u"Couches de la construction|Int\u00e9rieur|Humidit\u00e9 relative [%]", 100},                               \
    {cls, "U_Element_HRExt", "manual_LayersWindow|Exterior|RelativeHumidity",                                \
     u"Couches de la construction|Ext\u00e9rieur|Humidit\u00e9 relative [%]", 100},
// Each HV_LAYER_CONDITIONS expansion adds four entries for one class, all with a CaptionKey
// starting "manual_LayersWindow", the prefix NoWindowShows uses to tell layer figures from those
// no window shows; the humidity entries scale by 100 so that they show percent.
const TPropertyCaptionKey kHiddenCaptions[] = {
    HV_LAYER_CONDITIONS("TElemItemDoor")
    HV_LAYER_CONDITIONS("TElemItemStoreBox")
    HV_LAYER_CONDITIONS("TElemItemPartSurf")
    {"TElemZoneHeated", "a0", "manual_HiddenUtilisationA0", u"Param\u00e8tre a0 du taux d'utilisation [-]", 1},
    {"TElemZoneHeated", "tao0", "manual_HiddenUtilisationTau0",
     u"Constante de temps de r\u00e9f\u00e9rence tau0 du taux d'utilisation [h]", 1},
    {"TElemItemWinColl", "U_Value_2", "manual_HiddenWinCollGapU",
     u"Transfert de chaleur suppl\u00e9mentaire de l'interstice [W/(m\u00b2\u00b7K)]", 1},
    {"TElemZoneHeated", "CHci", "manual_HiddenLimitCoefficient",
     u"Coefficient propre de la valeur limite des besoins de chauffage [-]", 1},
    {"TElemZoneHeated", "CHli0", "manual_HiddenLimitBase",
     u"Valeur de base propre de la valeur limite des besoins de chauffage [MJ/m\u00b2]", 1},
    {"TElemZoneHeated", "dCHli", "manual_HiddenLimitIncrement",
     u"Accroissement propre de la valeur limite par facteur d'enveloppe [MJ/m\u00b2]", 1},
    {"TElemZoneHeated", "Corr_dT", "manual_HiddenLimitClimateCorrection",
     u"Correction climatique propre de la valeur limite [1/K]", 1},
    {"TElemZoneHeated", "T_avg_ref", "manual_HiddenLimitReferenceTemperature",
     u"Temp\u00e9rature ext\u00e9rieure moyenne de r\u00e9f\u00e9rence propre de la valeur limite [\u00b0C]", 1},
    {"TElemZoneHeated", "MinDebit", "manual_HiddenVentilationFlow",
     u"Ventilation contr\u00f4l\u00e9e, d\u00e9bit d'air neuf [m\u00b3/h]", 1},
    {"TElemZoneHeated", "MinPuissance", "manual_HiddenVentilationFanPower",
     u"Ventilation contr\u00f4l\u00e9e, puissance \u00e9lectrique des ventilateurs [W]", 1},
    {"TElemZoneHeated", "MinRendement", "manual_HiddenVentilationEfficiency",
     u"Ventilation contr\u00f4l\u00e9e, rendement [-]", 1},
    {"TElemSysHVAC", "SBEMHeatSSEFF", "manual_HiddenHVACHeatSSEFF",
     u"Rendement saisonnier du syst\u00e8me de chauffage (valeur enregistr\u00e9e) [-]", 1},
    {"TElemSysHVAC", "SBEMCoolSSEER", "manual_HiddenHVACCoolSSEER",
     u"Rendement saisonnier du syst\u00e8me de refroidissement (valeur enregistr\u00e9e) [-]", 1},
    {"TElemSysHVAC", "SBEMSYSSEFF", "manual_HiddenHVACSystemSEFF",
     u"Rendement saisonnier global du syst\u00e8me (valeur enregistr\u00e9e) [-]", 1},
    {"TElemSysHVAC", "SBEMHSRadiant", "manual_HiddenHVACHSRadiant",
     u"Rendement radiant du g\u00e9n\u00e9rateur (valeur enregistr\u00e9e) [-]", 1},
};
#undef HV_LAYER_CONDITIONS
// clang-format on

QString EntityText(const QString& name)
{
    // Entities the captions may carry, by name; a name not listed yields an empty text, which
    // PlainCaptionText takes as no entity at all.
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},      {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},       {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},     {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("Psi"), QStringLiteral(u"Ψ")},     {QStringLiteral("psi"), QStringLiteral(u"ψ")},
        {QStringLiteral("chi"), QStringLiteral(u"χ")},     {QStringLiteral("Delta"), QStringLiteral(u"Δ")},
        {QStringLiteral("eta"), QStringLiteral(u"η")},     {QStringLiteral("lambda"), QStringLiteral(u"λ")},
        {QStringLiteral("theta"), QStringLiteral(u"θ")},   {QStringLiteral("alpha"), QStringLiteral(u"α")},
        {QStringLiteral("deg"), QStringLiteral(u"°")},     {QStringLiteral("sup2"), QStringLiteral(u"²")},
        {QStringLiteral("sup3"), QStringLiteral(u"³")},    {QStringLiteral("middot"), QStringLiteral(u"·")},
        {QStringLiteral("le"), QStringLiteral(u"≤")},      {QStringLiteral("ge"), QStringLiteral(u"≥")},
    };
    // Numeric references: "#x41" reads as hexadecimal and "#65" as decimal; zero, values above
    // 0x10FFFF and unreadable digits give an empty text.
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                    : name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return QString();
    }
    return named.value(name);
}

} // namespace

const TPropertyCaptionKey* PropertyCaptionKeys(int& count)
{
    // The count is fixed at compile time from the included table.
    count = static_cast<int>(std::size(kCaptions));
    return kCaptions;
}

const TPropertyCaptionKey* FindPropertyCaptionKey(const char* elementClass, const QString& property)
{
    if (!elementClass)
        return nullptr;
    // Linear search in which the class name must match exactly while the property matches without
    // case; the first match in table order wins, so a duplicate further down is never returned.
    for (const TPropertyCaptionKey& entry : kCaptions)
        if (std::strcmp(entry.ElementClass, elementClass) == 0
            && property.compare(QString::fromUtf8(entry.Property), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

const TPropertyCaptionKey* FindPropertyCaptionKey(const TElementClass& elementClass, const QString& property)
{
    // Walks from the class to its root through Parent, so an entry of a base class serves each
    // derived class that has none of its own, and the nearest class wins.
    for (const TElementClass* c = &elementClass; c; c = c->Parent)
        if (const TPropertyCaptionKey* entry = FindPropertyCaptionKey(c->Name, property))
            return entry;
    return nullptr;
}

const TPropertyCaptionKey* HiddenCaptionKeys(int& count)
{
    count = static_cast<int>(std::size(kHiddenCaptions));
    return kHiddenCaptions;
}

const TPropertyCaptionKey* FindHiddenCaptionKey(const TElementClass& elementClass, const QString& property)
{
    // The class loop is outside the table loop, so a match on the class itself beats one on a base
    // class whatever the table order.
    for (const TElementClass* c = &elementClass; c; c = c->Parent)
        for (const TPropertyCaptionKey& entry : kHiddenCaptions)
            if (std::strcmp(entry.ElementClass, c->Name) == 0
                && property.compare(QString::fromUtf8(entry.Property), Qt::CaseInsensitive) == 0)
                return &entry;
    return nullptr;
}

namespace {
// The caption entry of a property: its field's, else its hidden one's.
const TPropertyCaptionKey* CaptionEntry(const TElement& element, const QString& property)
{
    // Field captions come first: a property with both kinds of entry is named by its field.
    if (const TPropertyCaptionKey* entry = FindPropertyCaptionKey(element.ElementClass(), property))
        return entry;
    return FindHiddenCaptionKey(element.ElementClass(), property);
}
} // namespace

bool HasPropertyCaption(const TElement& element, const QString& propertyKey)
{
    return CaptionEntry(element, propertyKey) != nullptr;
}

bool NoWindowShows(const TElement& element, const QString& propertyKey)
{
    // A field caption anywhere in the class chain means some window shows the property; among
    // hidden entries, only those outside the layers window count as shown nowhere.
    if (FindPropertyCaptionKey(element.ElementClass(), propertyKey))
        return false;
    const TPropertyCaptionKey* hidden = FindHiddenCaptionKey(element.ElementClass(), propertyKey);
    return hidden && !QLatin1String(hidden->CaptionKey).startsWith(QLatin1String("manual_LayersWindow"));
}

QString PlainCaptionText(QString text)
{
    // Markup is parsed only when a '<' appears; each <br> becomes a space before the other tags
    // are removed, so the words on either side of a break stay apart.
    if (text.contains(QLatin1Char('<'))) {
        static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                                  QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        text.replace(lineBreak, QStringLiteral(" "));
        text.remove(tag);
    }
    // Entities and mnemonics: "&&" is one ampersand, "&x" marks x.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            out += QLatin1Char('&');
            ++i;
            continue;
        }
        // An entity is read only when a ';' closes it within ten characters of the '&' and the
        // name between is not empty, so "R&sup2;" gives "R²". Otherwise the '&' is dropped and the
        // character after it is kept as plain text.
        const qsizetype end = text.indexOf(QLatin1Char(';'), i + 1);
        if (end > i + 1 && end - i <= 10) {
            const QString entity = EntityText(text.mid(i + 1, end - i - 1));
            if (!entity.isEmpty()) {
                out += entity;
                i = end;
                continue;
            }
        }
        // A mnemonic mark: dropped.
    }
    return OneLineCaption(out);
}

QString OneLineCaption(const QString& text)
{
    // No-break, narrow no-break and figure spaces are kept as written; every other run of white
    // space becomes one space, and leading blanks are never emitted because out is still empty.
    const auto tying = [](QChar c) { return c == u'\u00a0' || c == u'\u202f' || c == u'\u2007'; };
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace() && !tying(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    while (out.endsWith(QLatin1Char(':')))
        out.chop(1);
    return out.trimmed();
}

QString TableFieldCaption(const QStringList& parts)
{
    QString caption;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        // A unit and a symbol stand right of what they measure or name; a word
        // that begins in lower case ("de", "bis") goes on with the caption
        // before it.
        const bool followsOn = part.startsWith(QLatin1Char('[')) || part.size() == 1 || part.at(0).isLower();
        if (!caption.isEmpty())
            caption += followsOn ? QStringLiteral(" ") : QStringLiteral(", ");
        caption += part;
    }
    return caption;
}

QString PropertyCaption(const TElement& element, const QString& propertyKey)
{
    const TPropertyCaptionKey* entry = CaptionEntry(element, propertyKey);
    if (!entry)
        return propertyKey;
    const QString french = QString::fromUtf16(entry->French);
    const auto translated = [](const QString& key, const QString& text) { return TranslatedCaption(key, text); };
    const QString keys = entry->CaptionKey ? QString::fromLatin1(entry->CaptionKey) : QString();
    QString caption;
    // A '|' in the key marks a table field: key parts and French parts pair by index, and a
    // missing French part reads as empty. Each part is translated on its own before the parts are
    // joined, and an empty key part keeps its French text.
    if (keys.contains(QLatin1Char('|'))) {
        // A field of a table: its row, its column and its unit.
        const QStringList keyParts = keys.split(QLatin1Char('|'));
        const QStringList textParts = french.split(QLatin1Char('|'));
        QStringList parts;
        for (qsizetype i = 0; i < keyParts.size(); ++i)
            parts << translated(keyParts.at(i), textParts.value(i));
        caption = TableFieldCaption(parts);
    } else {
        caption = translated(keys, french);
    }
    // A caption that comes out empty falls back to the key, so the message still names the
    // property.
    return caption.isEmpty() ? propertyKey : caption;
}

QString TranslatedCaption(const QString& key, const QString& french)
{
    TCoreServices* core = Core();
    // Without a core or a key the French text is used untranslated; either way the result is made
    // plain and one line.
    return PlainCaptionText(core && !key.isEmpty() ? core->TranslateKey(key, french) : french);
}

QString FigureText(double value)
{
    // Six significant digits: 0.1 + 0.2 shows as 0.3, and 1234567 as 1.23457e+06.
    return QString::number(value, 'g', 6);
}

double PropertyCaptionScale(const TElement& element, const QString& propertyKey)
{
    const TPropertyCaptionKey* entry = CaptionEntry(element, propertyKey);
    // A zero scale is taken as 1, so an entry without a scale leaves values unchanged.
    return entry && entry->Scale != 0 ? entry->Scale : 1.0;
}

QString ValueTextInCaptionUnit(const TElement& element, const QString& propertyKey, const QString& fileText)
{
    const double scale = PropertyCaptionScale(element, propertyKey);
    if (scale == 1.0)
        return fileText;
    // Each comma-separated part converts on its own: parts that are not numbers stay as written,
    // and a converted number loses its surrounding blanks. With scale 100, "0.45, 0.3" gives
    // "45,30" when TryTextToFloat reads both.
    QStringList parts = fileText.split(QLatin1Char(','));
    for (QString& part : parts) {
        double x = 0;
        if (TryTextToFloat(part.trimmed(), x))
            part = QString::number(x * scale, 'g', 12);   // without the float's tail (0.45 m: 45 cm)
    }
    return parts.join(QLatin1Char(','));
}

QString FigureInCaptionUnit(const TElement& element, const QString& propertyKey, double value)
{
    return FigureText(value * PropertyCaptionScale(element, propertyKey));
}

QString PropertyCaption(const TElement& element, int index)
{
    if (index < 0 || index >= element.PropertyCount())
        return QString();
    return PropertyCaption(element, element.PropertyInfo(index).Key);
}

bool CheckFigureLimit(const TElement& element, bool failed, const QString& propertyKey, double value, double limit,
                      bool atLeast, bool& anyFailed, QStringList* errors)
{
    // A passing check returns false before any caption is looked up, so callers may pass the test
    // result in directly.
    if (!failed)
        return false;
    return CheckNamedFigureLimit(element, true, PropertyCaption(element, propertyKey),
                                 FigureInCaptionUnit(element, propertyKey, value),
                                 FigureInCaptionUnit(element, propertyKey, limit), atLeast, anyFailed, errors);
}

bool CheckNamedFigureLimit(const TElement& element, bool failed, const QString& caption, const QString& value,
                           const QString& limit, bool atLeast, bool& anyFailed, QStringList* errors)
{
    if (!failed)
        return false;
    // atLeast gives ">= ", else "> ": a limit of 0 with atLeast false reads "> 0".
    const QString bound = (atLeast ? QStringLiteral(">= ") : QStringLiteral("> ")) + limit;
    return CheckNamedFigureBound(element, true, caption, value, bound, anyFailed, errors);
}

bool CheckNamedFigureBound(const TElement& element, bool failed, const QString& caption, const QString& value,
                           const QString& bound, bool& anyFailed, QStringList* errors)
{
    if (!failed)
        return false;
    // The message carries the element name, caption, value and bound as %1 to %4; its return
    // value, not failed, tells the caller whether to stop.
    return element.CheckMessageFmt(
        true, anyFailed, errors, QStringLiteral("FigureLimit"),
        QStringLiteral(u"%1\u00a0: «\u00a0%2\u00a0» = %3\u00a0; la valeur doit être %4. Corrigez-la."),
        {Variant(element.Name()), Variant(caption), Variant(value), Variant(bound)});
}

bool CheckFiguresNotNegative(const TElement& element, std::initializer_list<const char*> keys, bool& anyFailed,
                             QStringList* errors)
{
    for (const char* key : keys) {
        const int index = element.PropertyIndex(QLatin1String(key));
        // A missing key or a non-numeric value is skipped; the loop ends at the first negative
        // figure whose check asks to stop, and later keys then go unchecked.
        const Variant held = index >= 0 ? element.EffectiveValue(index) : Variant();
        if (held.isNumber()
            && CheckFigureLimit(element, held.toReal() < 0, QLatin1String(key), held.toReal(), 0, true, anyFailed,
                                errors))
            return true;
    }
    return false;
}

namespace {
// A figure worked out from the layers, named so after its field's caption.
QString FromLayersCaption(const TElement& element, const QString& propertyKey)
{
    return TElement::TranslateText(QStringLiteral("staErrFromLayers"), QStringLiteral("%1 (calculé à partir des couches)"))
        .arg(PropertyCaption(element, propertyKey));
}
} // namespace

bool CheckCm(const TElement& element, bool entered, double cm, bool& anyFailed, QStringList* errors)
{
    // An entered value, or any value that is not <= 0 (NaN included), goes through the field's
    // check, which fails only for cm <= 0; a computed value <= 0 is reported under the layers'
    // caption.
    if (entered || !(cm <= 0))
        return CheckFigureLimit(element, cm <= 0, QStringLiteral("Cm"), cm, 0, false, anyFailed, errors);
    // Worked out from the layers: the field shows it, named as the layers' figure.
    return CheckNamedFigureLimit(element, true, FromLayersCaption(element, QStringLiteral("Cm")),
                                 FigureInCaptionUnit(element, QStringLiteral("Cm"), cm), QStringLiteral("0"), false,
                                 anyFailed, errors);
}

bool CheckLayerU(const TElement& element, bool notFormed, bool& anyFailed, QStringList* errors)
{
    // The value shows as an en dash, since no U could be formed.
    return CheckNamedFigureLimit(element, notFormed, FromLayersCaption(element, QStringLiteral("U_Value")),
                                 QStringLiteral(u"\u2013"), QStringLiteral("0"), false, anyFailed, errors);
}

bool CheckFigureRange(const TElement& element, const QString& propertyKey, double value, const TFigureRange& range,
                      bool& anyFailed, QStringList* errors)
{
    // Returning here means a value IsBuildingFigure refuses never yields a range message from this
    // function.
    if (!IsBuildingFigure(value))
        return false;
    // The negated comparisons count any value that fails the comparison as low: with Min 0 not
    // taken, 0 is low ("> 0") and 0.1 is not.
    const bool low = range.MinTaken ? !(value >= range.Min) : !(value > range.Min);
    if (low)
        return CheckFigureLimit(element, true, propertyKey, value, range.Min, range.MinTaken, anyFailed, errors);
    // Max itself is allowed; with HUGE_VAL as Max every finite value passes.
    if (!(value > range.Max))
        return false;
    return CheckNamedFigureBound(element, true, PropertyCaption(element, propertyKey),
                                 FigureInCaptionUnit(element, propertyKey, value),
                                 QStringLiteral("<= ") + FigureInCaptionUnit(element, propertyKey, range.Max),
                                 anyFailed, errors);
}

bool CheckChoiceInList(const TElement& element, int choiceProperty, const QList<TListOption>& options,
                       bool& anyFailed, QStringList* errors)
{
    const int held = element.GetInt(choiceProperty, 0);
    QStringList texts;
    bool offered = false;
    // Every option text is gathered even after a match, since the message lists them all; an empty
    // list offers nothing, so any held value fails.
    for (const TListOption& option : options) {
        offered = offered || option.Value == held;
        texts.append(option.Text);
    }
    return element.CheckMessageFmt(
        !offered, anyFailed, errors, QStringLiteral("ListChoiceNotChosen"),
        QStringLiteral(u"%s\u00a0: la valeur %s de «\u00a0%s\u00a0» n'est aucune des options de sa liste (%s)\u00a0; "
                       u"choisissez-en une."),
        {Variant(element.Name()), Variant(QString::number(held)), Variant(PropertyCaption(element, choiceProperty)),
         Variant(texts.join(QStringLiteral(", ")))});
}
