/*
 * Reads climate stations from two text formats and keeps them in a named library. ReadFromIni
 * reads one ini section of a climate file and raises EAbort to reject the station;
 * TMeteo::ReadBlock reads a project METEO block leniently, and WriteBlock writes the same keys
 * back. TMeteoList owns each station through a name/unique_ptr entry and remembers the answer to
 * the last name lookup, forgetting it on every change. Every mutating method calls
 * CalculationInputsChanged first. TView presents the list to the element model by copying station
 * fields found through FindMeteo.
 */
#include "uMeteos.h"

#include "uCalculationInputs.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uMemIniFileEx.h"
#include "uNormTables.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Every character up to code 32 removed at both ends (the ini reader's trim).
QString TrimControls(const QString& s)
{
    // Both ends are cut by code point, so "  Sion\t" gives "Sion"; a text of blanks and controls
    // only gives an empty string.
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

// Number of items that the strict list reader cuts from a key's text: the
// text is trimmed and cut at each ","; a trailing comma adds no item.
int ListItemCount(const TMemIniFileEx& ini, const QString& section, const QString& key)
{
    // Only the whole text is trimmed, not each item. Example: "1,2,3," leaves "2,3,", then "3,",
    // then empty, so the count is 3; "1,,2" also counts 3, because the empty item still counts; an
    // empty or missing key counts 0.
    QString text = TrimControls(ini.ReadString(section, key, QString()));
    int count = 0;
    while (!text.isEmpty()) {
        const qsizetype comma = text.indexOf(u',');
        text = comma < 0 ? QString() : text.mid(comma + 1);
        ++count;
    }
    return count;
}

// A strict list of a climate file: every cell from startIndex to the last
// must get a number. A missing key, a bad item, or a list that holds fewer or
// more numbers than there are cells rejects the station (EAbort).
template <size_t N>
void ReadStrictList(const TMemIniFileEx& ini, const QString& section, const QString& key,
                    int startIndex, std::array<double, N>& values)
{
    // The count is checked before IniReadFloatList runs, so a list of the wrong length leaves
    // values untouched. Twelve items are expected for a 13-cell monthly array read from 1, and
    // nine for a 9-cell direction array read from 0.
    if (!ini.ValueExists(section, key) || ListItemCount(ini, section, key) != int(N) - startIndex)
        throw EAbort();
    IniReadFloatList(ini, startIndex, section, key, values.data(), int(N), true);
}

// The same for a key that may be absent.
template <size_t N>
void ReadOptionalList(const TMemIniFileEx& ini, const QString& section, const QString& key,
                      int startIndex, std::array<double, N>& values)
{
    // An absent key leaves the array as it was, which is all zeros on a fresh TMeteo; a present
    // key must still pass the strict count.
    if (ini.ValueExists(section, key))
        ReadStrictList(ini, section, key, startIndex, values);
}

// An absent key leaves x unchanged, which is 0 on a fresh station.
void ReadOptionalFloat(const TMemIniFileEx& ini, const QString& section, const QString& key,
                       double& x)
{
    if (ini.ValueExists(section, key))
        IniReadFloat(ini, section, key, true, x);
}

// Missing or unparseable text falls back to 0 here and never rejects the station.
double LooseFloat(const TMemIniFileEx& ini, const QString& section, const QString& key)
{
    return TextToFloatDef(ini.ReadString(section, key, QString()), 0);
}

// Keys of the project METEO block.
const QString kReference = QStringLiteral("Référence");
const QString kCountry = QStringLiteral("Pays");
// The block key carries an accent, while ReadFromIni reads "Region climatique" without one, so the
// two spellings must be changed separately.
const QString kRegionBlock = QStringLiteral("Région climatique");

} // namespace

// ---- TMeteoData -------------------------------------------------------------

bool SameMeteoData(const TMeteoData& a, const TMeteoData& b)
{
    // The comparison is exact, per double and per array cell including cell 0; 20.0 against
    // 20.00001 counts as different, and LoadFromFile then reports the load as failed.
    return a.Te_min == b.Te_min && a.Te_avr == b.Te_avr && a.Te_Mth == b.Te_Mth
        && a.GH_Mth == b.GH_Mth && a.GS_Mth == b.GS_Mth && a.GE_Mth == b.GE_Mth
        && a.GN_Mth == b.GN_Mth && a.GW_Mth == b.GW_Mth && a.JC10 == b.JC10
        && a.JC12 == b.JC12 && a.JC14 == b.JC14 && a.DJ18_10 == b.DJ18_10
        && a.DJ20_12 == b.DJ20_12 && a.DJ22_14 == b.DJ22_14;
}

// ---- TMeteo -----------------------------------------------------------------

void TMeteo::ReadFromIni(const TMemIniFileEx& ini, const QString& section)
{
    Reference = ini.ReadString(section, QStringLiteral("Référence"), QString());
    // "CH" stands only when the key is absent; a key present with empty text gives an empty
    // country.
    Country = ini.ReadString(section, QStringLiteral("Pays"), QStringLiteral("CH"));
    Latitude = LooseFloat(ini, section, QStringLiteral("Latitude"));
    Longitude = LooseFloat(ini, section, QStringLiteral("Longitude"));
    Canton = ini.ReadString(section, QStringLiteral("Canton"), QString());
    Altitude = LooseFloat(ini, section, QStringLiteral("Altitude"));
    ClimaticRegion = ini.ReadString(section, QStringLiteral("Region climatique"), QString());
    Situation = ini.ReadString(section, QStringLiteral("Situation"), QString());

    // Older files name the design temperature "Ta min".
    const QString teMin = ini.ValueExists(section, QStringLiteral("Te min"))
        ? QStringLiteral("Te min")
        : QStringLiteral("Ta min");
    // When both keys exist, "Te min" is read. When neither exists, "Ta min" is what reaches
    // IniReadFloat.
    IniReadFloat(ini, section, teMin, true, Te_min);
    Te_avr = LooseFloat(ini, section, QStringLiteral("Te avr"));

    // Te Mth and GH Mth are required. If GH Mth fails after Te Mth was read, the half-filled
    // station is a local of LoadFromFile and is dropped with it.
    ReadStrictList(ini, section, QStringLiteral("Te Mth"), 1, Te_Mth);
    // Facade radiation is optional: a list that is not exactly twelve numbers
    // leaves the array at zero (not given).
    IniReadFloatArray(ini, 1, section, QStringLiteral("GS Mth"), GS_Mth.data(), 13, 0);
    IniReadFloatArray(ini, 1, section, QStringLiteral("GE Mth"), GE_Mth.data(), 13, 0);
    IniReadFloatArray(ini, 1, section, QStringLiteral("GN Mth"), GN_Mth.data(), 13, 0);
    IniReadFloatArray(ini, 1, section, QStringLiteral("GW Mth"), GW_Mth.data(), 13, 0);
    ReadStrictList(ini, section, QStringLiteral("GH Mth"), 1, GH_Mth);

    // Heating and degree days may be absent and then stay at zero. Once present, they must hold
    // exactly twelve numbers or the whole station is rejected.
    ReadOptionalList(ini, section, QStringLiteral("JC10"), 1, JC10);
    ReadOptionalList(ini, section, QStringLiteral("JC12"), 1, JC12);
    ReadOptionalList(ini, section, QStringLiteral("JC14"), 1, JC14);
    ReadOptionalList(ini, section, QStringLiteral("DJ18/10"), 1, DJ18_10);
    ReadOptionalList(ini, section, QStringLiteral("DJ20/12"), 1, DJ20_12);
    ReadOptionalList(ini, section, QStringLiteral("DJ22/14"), 1, DJ22_14);

    ReadOptionalFloat(ini, section, QStringLiteral("TeSum"), TeSum);
    ReadOptionalFloat(ini, section, QStringLiteral("DTeSum"), DTeSum);
    ReadOptionalFloat(ini, section, QStringLiteral("XeSum"), XeSum);
    ReadOptionalFloat(ini, section, QStringLiteral("TeAut"), TeAut);
    ReadOptionalFloat(ini, section, QStringLiteral("DTeAut"), DTeAut);
    ReadOptionalFloat(ini, section, QStringLiteral("XeAut"), XeAut);

    // These lists are read from cell 0, so exactly nine numbers are needed, one per direction.
    ReadOptionalList(ini, section, QStringLiteral("GMaxSum"), 0, GMaxSum);
    ReadOptionalList(ini, section, QStringLiteral("DMaxSum"), 0, DMaxSum);
    ReadOptionalList(ini, section, QStringLiteral("GMaxAut"), 0, GMaxAut);
    ReadOptionalList(ini, section, QStringLiteral("DMaxAut"), 0, DMaxAut);
}

void TMeteo::ReadBlock(TBlockReader& file, QString& stationName)
{
    // The name is cleared first, so a block without a "station" line leaves it empty and
    // TMeteoList::ReadBlock then drops the station.
    stationName.clear();
    QList<std::pair<QString, QString>> values;
    bool ended = false;
    while (!file.AtEnd()) {
        const QString line = TrimBlanks(file.ReadLine());
        QString rest = line;
        const QString firstWord = NextToken(rest, QStringLiteral("\t "));
        // The first word is compared without letter case, so "end" or "End extra" also closes the
        // block.
        if (firstWord.compare(QStringLiteral("END"), Qt::CaseInsensitive) == 0) {
            ended = true;
            break;
        }
        if (!IsBlockValueLine(line))
            RaiseLineInBlock(file, line, QStringLiteral("BEGIN METEO"));
        QString key;
        QString value;
        // A line that SplitKeyValue cannot split adds nothing. Repeated keys are all kept in
        // order, but find below returns only the first.
        if (SplitKeyValue(line, key, value))
            values.append({key, value});
    }
    // A missing END is detected only after the stream runs out, and every line up to that point
    // has already been consumed.
    if (!ended)
        RaiseBlockNotEnded(file);

    // Keys match without letter case and the first match wins; an absent key gives empty text,
    // which makes real return 0 and leaves text fields empty.
    auto find = [&values](const QString& key) -> QString {
        for (const auto& kv : values)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                return kv.second;
        return QString();
    };
    auto real = [&find](const QString& key) { return TextToFloatDef(find(key), 0); };
    // The cell count comes from the array type: 13 for monthly values and 9 for direction values.
    auto array = [&find](const QString& key, auto& cells) {
        ParseFloatArray(cells.data(), int(cells.size()), find(key), 0);
    };

    // Only the station name is trimmed; the other texts are stored as found.
    stationName = TrimBlanks(find(QStringLiteral("station")));
    Reference = find(kReference);
    Country = find(kCountry);
    Latitude = real(QStringLiteral("Latitude"));
    Longitude = real(QStringLiteral("Longitude"));
    Canton = find(QStringLiteral("Canton"));
    Altitude = real(QStringLiteral("Altitude"));
    ClimaticRegion = find(kRegionBlock);
    Situation = find(QStringLiteral("Situation"));
    Te_min = real(QStringLiteral("Te_min"));
    Te_avr = real(QStringLiteral("Te_avr"));
    TeSum = real(QStringLiteral("TeSum"));
    DTeSum = real(QStringLiteral("DTeSum"));
    XeSum = real(QStringLiteral("XeSum"));
    TeAut = real(QStringLiteral("TeAut"));
    DTeAut = real(QStringLiteral("DTeAut"));
    XeAut = real(QStringLiteral("XeAut"));
    array(QStringLiteral("GMaxSum"), GMaxSum);
    array(QStringLiteral("DMaxSum"), DMaxSum);
    array(QStringLiteral("GMaxAut"), GMaxAut);
    array(QStringLiteral("DMaxAut"), DMaxAut);
    // Block keys use underscores ("Te_Mth", "DJ18_10"), unlike the blanks and "/" of the climate
    // file.
    array(QStringLiteral("Te_Mth"), Te_Mth);
    array(QStringLiteral("GH_Mth"), GH_Mth);
    array(QStringLiteral("GS_Mth"), GS_Mth);
    array(QStringLiteral("GE_Mth"), GE_Mth);
    array(QStringLiteral("GN_Mth"), GN_Mth);
    array(QStringLiteral("GW_Mth"), GW_Mth);
    array(QStringLiteral("JC10"), JC10);
    array(QStringLiteral("JC12"), JC12);
    array(QStringLiteral("JC14"), JC14);
    array(QStringLiteral("DJ18_10"), DJ18_10);
    array(QStringLiteral("DJ20_12"), DJ20_12);
    array(QStringLiteral("DJ22_14"), DJ22_14);
}

void TMeteo::WriteBlock(TBlockWriter& file) const
{
    auto text = [&file](const QString& key, const QString& value) {
        // Each line is "  key=value", with the value passed through OneLine. ReadBlock looks
        // values up by key, so the write order does not matter for reading back.
        file.WriteLine(QStringLiteral("  ") + key + u'=' + OneLine(value));
    };
    auto real = [&text](const QString& key, double value) { text(key, FloatToText(value)); };
    auto array = [&text](const QString& key, const auto& cells) {
        text(key, FloatArrayToText(cells.data(), int(cells.size())));
    };
    text(kReference, Reference);
    text(kCountry, Country);
    real(QStringLiteral("Latitude"), Latitude);
    real(QStringLiteral("Longitude"), Longitude);
    text(QStringLiteral("Canton"), Canton);
    real(QStringLiteral("Altitude"), Altitude);
    text(kRegionBlock, ClimaticRegion);
    text(QStringLiteral("Situation"), Situation);
    real(QStringLiteral("Te_min"), Te_min);
    real(QStringLiteral("Te_avr"), Te_avr);
    real(QStringLiteral("TeSum"), TeSum);
    real(QStringLiteral("DTeSum"), DTeSum);
    real(QStringLiteral("XeSum"), XeSum);
    real(QStringLiteral("TeAut"), TeAut);
    real(QStringLiteral("DTeAut"), DTeAut);
    real(QStringLiteral("XeAut"), XeAut);
    array(QStringLiteral("GMaxSum"), GMaxSum);
    array(QStringLiteral("DMaxSum"), DMaxSum);
    array(QStringLiteral("GMaxAut"), GMaxAut);
    array(QStringLiteral("DMaxAut"), DMaxAut);
    array(QStringLiteral("Te_Mth"), Te_Mth);
    array(QStringLiteral("GH_Mth"), GH_Mth);
    array(QStringLiteral("GS_Mth"), GS_Mth);
    array(QStringLiteral("GE_Mth"), GE_Mth);
    array(QStringLiteral("GN_Mth"), GN_Mth);
    array(QStringLiteral("GW_Mth"), GW_Mth);
    array(QStringLiteral("JC10"), JC10);
    array(QStringLiteral("JC12"), JC12);
    array(QStringLiteral("JC14"), JC14);
    array(QStringLiteral("DJ18_10"), DJ18_10);
    array(QStringLiteral("DJ20_12"), DJ20_12);
    array(QStringLiteral("DJ22_14"), DJ22_14);
}

// Cell 0 of Te_Mth is ignored. Each month is weighted by MonthDays[m], and the sum is divided by
// MonthDays[0], not by the sum of the twelve weights.
double TMeteo::GetAnnualMeanTe() const
{
    double sum = 0;
    for (int m = 1; m <= 12; ++m)
        sum += MonthDays[m] * Te_Mth[m];
    return sum / MonthDays[0];
}

// ---- TMeteoList -------------------------------------------------------------

class TMeteoList::TView : public IStationLibrary, public IStationCountry {
public:
    // Only a reference to the list is stored, so the view sees later additions. m_view owns the
    // view, so it cannot outlive the list.
    explicit TView(const TMeteoList& list) : m_list(list) {}

    bool StationClimate(const QString& name, TStationClimate& climate,
                        TKeptReading reading) const override
    {
        // The lookup goes through FindMeteo, so it shares the last-name memory with direct
        // callers.
        const TMeteo* m = m_list.FindMeteo(name, reading);
        if (!m)
            return false;
        climate.Latitude = m->Latitude;
        climate.Altitude = m->Altitude;
        // All 13 cells of each radiation array are copied, and facade arrays left at zero are
        // passed on as zeros.
        std::copy(m->GH_Mth.begin(), m->GH_Mth.end(), climate.GH);
        std::copy(m->GE_Mth.begin(), m->GE_Mth.end(), climate.GE);
        std::copy(m->GS_Mth.begin(), m->GS_Mth.end(), climate.GS);
        std::copy(m->GW_Mth.begin(), m->GW_Mth.end(), climate.GW);
        std::copy(m->GN_Mth.begin(), m->GN_Mth.end(), climate.GN);
        return true;
    }

    bool StationCountry(const QString& name, QString& country, TKeptReading reading) const override
    {
        const TMeteo* m = m_list.FindMeteo(name, reading);
        // When the station is absent, country is left as the caller had it.
        if (m)
            country = m->Country;
        return m != nullptr;
    }

private:
    const TMeteoList& m_list;
};

TMeteoList::TMeteoList(TTranslateCallback translate)
    : m_translate(std::move(translate))
    , m_view(std::make_unique<TView>(*this))
{
}

TMeteoList::~TMeteoList() = default;

IStationLibrary* TMeteoList::StationLibrary() const
{
    return m_view.get();
}

void TMeteoList::CheckIndex(int index) const
{
    // The message includes the index, for example "List index out of bounds (-1)".
    if (index < 0 || index >= Count())
        throw EHelvora(QStringLiteral("List index out of bounds (") + QString::number(index)
                       + u')');
}

const QString& TMeteoList::Name(int index) const
{
    CheckIndex(index);
    return m_items[size_t(index)].name;
}

int TMeteoList::IndexOf(const QString& name, TKeptReading reading) const
{
    // A kept answer is reused only for the exact same text; "sion" after "Sion" searches again
    // even though the search ignores case. A -1 answer is kept too, so repeated misses cost no
    // scan.
    if (m_lastValid && name == m_lastName && reading == TKeptReading::Use)
        return m_lastIndex;
    int found = -1;
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    m_lastName = name;
    m_lastIndex = found;
    m_lastValid = true;
    return found;
}

TMeteo* TMeteoList::GetMeteo(int index) const
{
    CheckIndex(index);
    // The pointer stays owned by the entry. Sort and other erases move only the unique_ptr, so the
    // TMeteo itself stays where it is until its own entry is deleted or cleared.
    return m_items[size_t(index)].meteo.get();
}

TMeteo* TMeteoList::FindMeteo(const QString& name, TKeptReading reading) const
{
    const int index = IndexOf(name, reading);
    return index < 0 ? nullptr : m_items[size_t(index)].meteo.get();
}

int TMeteoList::AddObject(const QString& name, std::unique_ptr<TMeteo> meteo)
{
    CalculationInputsChanged();
    m_items.push_back({name, std::move(meteo)});
    // The kept answer must be forgotten here: after IndexOf("X") keeps -1, adding "X" would
    // otherwise still report -1.
    m_lastValid = false;
    return Count() - 1;
}

void TMeteoList::Delete(int index)
{
    CalculationInputsChanged();
    CheckIndex(index);
    // Later entries shift down by one, so a kept index could point at the wrong station.
    m_items.erase(m_items.begin() + index);
    m_lastValid = false;
}

void TMeteoList::Clear()
{
    CalculationInputsChanged();
    m_items.clear();
    m_lastValid = false;
}

void TMeteoList::Sort()
{
    CalculationInputsChanged();
    // A stable sort keeps same-name entries in insertion order, so the entry IndexOf finds before
    // sorting is still found after it.
    std::stable_sort(m_items.begin(), m_items.end(), [](const TEntry& a, const TEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    m_lastValid = false;
}

QString TMeteoList::Translate(const QString& key, const QString& frenchDefault) const
{
    // A callback passed to the constructor takes precedence over Core()->Translate.
    if (m_translate)
        return m_translate(key, frenchDefault);
    if (const TCoreServices* core = Core())
        return core->Translate(key, frenchDefault);
    return frenchDefault;
}

bool TMeteoList::LoadFromFile(const QString& fileName, QStringList& errors)
{
    CalculationInputsChanged();
    bool result = true;
    try {
        const TMemIniFileEx ini(fileName);
        QStringList sections;
        ini.ReadSections(sections);
        // A file with no section is treated as unreadable: one message, false, and nothing is
        // added.
        if (sections.isEmpty()) {
            errors << FormatText(
                Translate(QStringLiteral("MeteoReadEmpty"),
                          QStringLiteral("Le fichier «\u00a0%s\u00a0» est vide ou incompréhensible")),
                {Variant(fileName)});
            return false;
        }
        for (const QString& section : sections) {
            auto meteo = std::make_unique<TMeteo>();
            try {
                meteo->ReadFromIni(ini, section);
            } catch (const EAbort&) {
                result = false;
                errors << FormatText(
                    Translate(QStringLiteral("MeteoDataError"),
                              QStringLiteral("Erreur de donnée sur le fichier «\u00a0%s\u00a0» pour "
                                             "l'élément %s")),
                    {Variant(fileName), Variant(section)});
                continue;
            }
            // A repeated name keeps the first definition. A differing repeat sets the result to
            // false but adds no message.
            if (const TMeteo* known = FindMeteo(section)) {
                // The first definition of a name wins; a differing one fails
                // the load.
                if (!SameMeteoData(*known, *meteo))
                    result = false;
                continue;
            }
            AddObject(section, std::move(meteo));
        }
    } catch (const std::exception& e) {
        const EHelvora* helvora = dynamic_cast<const EHelvora*>(&e);
        const QString message = helvora ? helvora->message() : QString::fromLocal8Bit(e.what());
        errors << Translate(QStringLiteral("MeteoReadException"),
                            QStringLiteral(u"Erreur grave de lecture sur le fichier «\u00a0%1\u00a0»\u00a0: %2"))
                      .arg(fileName, message);
        result = false;
    }
    return result;
}

void TMeteoList::ReadBlock(TBlockReader& file)
{
    CalculationInputsChanged();
    auto meteo = std::make_unique<TMeteo>();
    QString name;
    meteo->ReadBlock(file, name);
    // The block is parsed in full even when it is then dropped, so the reader always ends after
    // its END line; a dropped station is freed with the unique_ptr.
    if (!name.isEmpty() && IndexOf(name) < 0)
        AddObject(name, std::move(meteo));
}
