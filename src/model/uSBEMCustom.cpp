// Object and line layout of the SBEM input file, orientation names and the
// reuse of construction and glass names.
#include "uSBEMCustom.h"

#include "uCoreServices.h"
#include "uElement.h"
#include "uHelpers.h"

#include <cmath>

// BeginObject takes an index into this table, so inserting or moving a word shifts the type that
// every caller writes.
const char* const SBEMObjectTypeWords[18] = {
    "CHP-GENERATOR", "COMPLIANCE", "CONSTRUCTION", "DHW-GENERATOR", "DOOR", "DOOR-TM-BRIDGE",
    "GENERAL", "GLASS", "HVAC-SYSTEM", "PVS", "SES", "SMOKE-VENT",
    "WALL", "WALL-TM-BRIDGE", "WIND-GENERATOR", "WINDOW", "WINDOW-TM-BRIDGE", "ZONE",
};

// Clockwise from north in 45-degree steps, indexed by the result of OctantIndex.
const char* const SBEMOrientationNames[8] = {
    "North", "North-East", "East", "South-East", "South", "South-West", "West", "North-West",
};

int OctantIndex(double azimuth)
{
    // A NaN or infinite azimuth is written as north.
    if (!std::isfinite(azimuth))
        return 0;
    // Whole turns are removed first, which keeps a within -180..180 however large the azimuth is.
    // For example, 380 gives k = 1 and a = 20, and -30 gives k = 0 and a = -30, which the next
    // step shifts to 330.
    const double k = std::nearbyint(azimuth / 360.0);   // halves to even
    double a = azimuth - 360.0 * k;
    if (a < 0)
        a += 360.0;
    // Rounds to the nearest octant under the default rounding mode: 20 gives 0 (North), 330 gives
    // 7.33 and so 7 (North-West), and the tie 67.5 gives 1.5 and so 2 (East).
    const int n = static_cast<int>(std::nearbyint(a / 45.0));
    // An angle above 337.5, such as 350, rounds to 8 and wraps to 0, North.
    return (n >= 8 || n < 0) ? 0 : n;
}

QString SBEMYesNo(bool flag)
{
    return flag ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString SBEMFloatText(double value)
{
    // Every number written to the file goes through the shared FloatToText, so changing that
    // helper changes all written values.
    return FloatToText(value);
}

// ---- Line layouts ----------------------------------------------------------------

QString TSBEMDataWriterCustom::QuotedText(const QString& text)
{
    // Doubling each quote lets a name hold quotes: ab"c becomes "ab""c".
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString TSBEMDataWriterCustom::ObjectHeaderLine(const QString& name, const QString& typeWord)
{
    // Gives a header such as "Wall1" = WALL. An empty type word leaves the line ending in "= ".
    return QuotedText(name) + QStringLiteral(" = ") + typeWord;
}

QString TSBEMDataWriterCustom::PropertyLine(const QString& key, const QString& value)
{
    // Three blanks and the key filled to 23 characters, then "= " and the value.
    return PadRight(QStringLiteral("   ") + key, 23) + QStringLiteral("= ") + value;
}

QString TSBEMDataWriterCustom::ObjectEndLine()
{
    return QStringLiteral("   ..");
}

void TSBEMDataWriterCustom::AppendLine(const QString& line)
{
    // Lines are joined by CR LF only between them, so the text neither starts nor ends with a line
    // break; text appended after it needs its own separator.
    if (!m_elementText.isEmpty())
        m_elementText += QStringLiteral("\r\n");
    m_elementText += line;
}

// ---- Objects ----------------------------------------------------------------------

void TSBEMDataWriterCustom::BeginObject(int typeIndex, TElement* element, const QString& suffix)
{
    // With an element and a suffix the name is "Name-suffix". A suffix alone gives the suffix, an
    // element alone gives its name, and neither gives an empty name.
    QString name = element ? element->Name() : QString();
    if (!suffix.isEmpty())
        name = element ? name + QLatin1Char('-') + suffix : suffix;
    // A type index outside 0..17 gives an empty type word.
    const QString word = typeIndex >= 0 && typeIndex < 18
                             ? QString::fromLatin1(SBEMObjectTypeWords[typeIndex])
                             : QString();
    AppendLine(ObjectHeaderLine(name, word));
    // Every begun object is recorded, also one with a null element or a repeated name.
    m_objects.append(qMakePair(name, element));
}

TElement* TSBEMDataWriterCustom::ElementOfObject(const QString& objectName) const
{
    // Exact, case-sensitive match where the first recorded object wins, so a repeated name always
    // answers its first element.
    for (const auto& object : m_objects)
        if (object.first == objectName)
            return object.second;
    return nullptr;
}

void TSBEMDataWriterCustom::WriteFloat(const QString& key, double value)
{
    AppendLine(PropertyLine(key, SBEMFloatText(value)));
}

void TSBEMDataWriterCustom::WriteInt(const QString& key, int value)
{
    AppendLine(PropertyLine(key, QString::number(value)));
}

void TSBEMDataWriterCustom::WriteBool(const QString& key, bool flag)
{
    AppendLine(PropertyLine(key, SBEMYesNo(flag)));
}

void TSBEMDataWriterCustom::WriteString(const QString& key, const QString& text, bool quote)
{
    // Empty text is never quoted, so its line ends in "= " with nothing after it.
    AppendLine(PropertyLine(key, quote && !text.isEmpty() ? QuotedText(text) : text));
}

void TSBEMDataWriterCustom::EndObject()
{
    AppendLine(ObjectEndLine());
}

void TSBEMDataWriterCustom::OrientationName(QString& text, double azimuth)
{
    text = QString::fromLatin1(SBEMOrientationNames[OctantIndex(azimuth)]);
}

void TSBEMDataWriterCustom::AddProjectKey(const QString& key, const QString& value, bool quote)
{
    // Unlike property lines, project keys are stored as key=value without blanks. An empty value
    // adds nothing, whether quoted or not.
    const QString v = quote && !value.isEmpty() ? QuotedText(value) : value;
    if (!v.isEmpty())
        m_projectKeys.append(key + QLatin1Char('=') + v);
}

// ---- Constructions and glasses -------------------------------------------------------

namespace {
// The shared naming rule: the entry of the requested name when its values
// are equal, else any entry of equal values, else a new entry under the
// requested name (the element-derived one when no name was requested or the
// requested one already names other values).
template <class Entry, class Same>
void AddNamed(QList<Entry>& entries, Entry entry, const QString& requestedName,
              QString& referenceName, const QString& derivedName, Same same)
{
    // Only the first entry whose name matches case-insensitively is examined. If it holds other
    // values, requestedTaken keeps the requested name from being used for a new entry.
    bool requestedTaken = false;
    if (!requestedName.isEmpty())
        for (const Entry& e : entries)
            if (e.Name.compare(requestedName, Qt::CaseInsensitive) == 0) {
                if (same(e, entry)) {
                    referenceName = requestedName;
                    return;
                }
                requestedTaken = true;
                break;
            }
    // Any equal entry is reused under its own name and the requested name is dropped. For example,
    // with "A" holding U 1, a request for "B" with U 1 answers "A".
    for (const Entry& e : entries)
        if (same(e, entry)) {
            referenceName = e.Name;
            return;
        }
    // For example, a request for "A" with U 2, while "A" holds U 1 and no entry is equal, appends
    // the values under the element-derived name.
    referenceName = requestedName.isEmpty() || requestedTaken ? derivedName : requestedName;
    entry.Name = referenceName;
    entries.append(entry);
}
} // namespace

void TSBEMDataWriterCustom::AddConstruction(TElement* element, const QString& requestedName,
                                            QString& referenceName, double u, double cm1,
                                            double cm2, bool metalCladding)
{
    TSBEMConstruction c;
    c.U = u;
    c.CM1 = cm1;
    c.CM2 = cm2;
    c.MetalCladding = metalCladding;
    // The derived name is "construction from " plus the element name, or the bare prefix when the
    // element is null.
    AddNamed(m_constructions, c, requestedName, referenceName,
             QStringLiteral("construction from ") + (element ? element->Name() : QString()),
             [](const TSBEMConstruction& a, const TSBEMConstruction& b) {
                 // Values are compared exactly, so two U values that differ only in their last
                 // digit make two entries.
                 return a.U == b.U && a.CM1 == b.CM1 && a.CM2 == b.CM2
                        && a.MetalCladding == b.MetalCladding;
             });
}

void TSBEMDataWriterCustom::AddGlass(TElement* element, const QString& requestedName,
                                     QString& referenceName, double u,
                                     double totalSolarTransmittance, double lightTransmittance)
{
    TSBEMGlass g;
    g.U = u;
    g.TotalSolarTransmittance = totalSolarTransmittance;
    g.LightTransmittance = lightTransmittance;
    // Same naming rule as constructions, with "glass from " as the derived prefix and equality on
    // all three glass values.
    AddNamed(m_glasses, g, requestedName, referenceName,
             QStringLiteral("glass from ") + (element ? element->Name() : QString()),
             [](const TSBEMGlass& a, const TSBEMGlass& b) {
                 return a.U == b.U && a.TotalSolarTransmittance == b.TotalSolarTransmittance
                        && a.LightTransmittance == b.LightTransmittance;
             });
}

// ---- Reader -----------------------------------------------------------------------------

void TSBEMDataReaderCustom::LogText(const char* key, const char* english, const QStringList& args)
{
    // Only the message is built here; where it goes depends on the importer's Log.
    Log(Text(key, english, args));
}

QString TSBEMDataReaderCustom::Text(const char* key, const char* english, const QStringList& args)
{
    const QString fallback = QString::fromUtf8(english);
    // Without core services the English text is the pattern. Otherwise the pattern is the core's
    // translation of the key, with the English text as its fallback.
    const QString pattern = Core() ? Core()->Translate(QLatin1String(key), fallback) : fallback;
    QList<Variant> arguments;
    arguments.reserve(args.size());
    for (const QString& arg : args)
        arguments.append(Variant(arg));
    // Each argument becomes a text Variant, and FormatText fills these into the pattern in order.
    return FormatText(pattern, arguments);
}
