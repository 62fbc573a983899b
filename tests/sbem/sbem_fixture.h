/*
 * Gives the SBEM tests a fixture whose SetUp runs the envelope setup and then installs the SBEM
 * data, plus helpers that make heated zones with per-level areas and heights, tie a zone to an
 * HVAC element by guid, write one zone object and look up a key's value in its lines. The system
 * template registers one element class per type and object kind and writes an object with no keys.
 * The reader turns text into values, falls back to the caller's default on bad text, and appends
 * each complaint to Lines.
 */
#pragma once
// The project the SBEM tests share: the envelope project (core services, a
// building with a station) with the SBEM objects installed, stand-ins for the
// energy systems that write one marked object each, and a reader that keeps
// its log and the current zone record.
#include "../envelope/test_envelope_fixture.h"

#include "sbem/uSBEMData.h"
#include "sbem/uSBEMLists.h"
#include "uHelpers.h"
#include "zones/uElemZoneHeated.h"

#include <vector>

// An energy system of one kind: it writes one object named after itself and
// answers the hot-water system it serves (for collectors).
template <TElementType Type, int ObjectType>
class TSbemTestSystem : public TElement, public ILinkedDHW {
public:
    // The function-local static gives one class record per template instantiation, parented on
    // TElement's class, whose factory builds a fresh instance; five instantiations below give five
    // distinct records.
    static const TElementClass& StaticClass()
    {
        static const TElementClass cls{"TSbemTestSystem", Type, &TElement::StaticClass(),
                                       []() -> TElement* { return new TSbemTestSystem(); }};
        return cls;
    }
    const TElementClass& ElementClass() const override { return StaticClass(); }
    TElementType ElementType() const override { return Type; }
    // Begins an object of the template's ObjectType tied to this element with an empty name text
    // and ends it at once, so each system adds one keyless object; the go-on flag is left as the
    // caller set it.
    void WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&) override
    {
        writer.BeginObject(ObjectType, this, QString());
        writer.EndObject();
    }
    TElement* GetDHWSystem() const override { return Served; }
    // Null until a test assigns it; GetDHWSystem answers exactly this pointer.
    TElement* Served = nullptr;

protected:
    // Protected so that instances come from the class factory in StaticClass rather than direct
    // construction.
    TSbemTestSystem() = default;
};

using THVACStub = TSbemTestSystem<eltElemSysHVAC, 8>;
using TDHWStub = TSbemTestSystem<eltElemSysHotWater, 3>;
using TCollectorStub = TSbemTestSystem<eltElemSolarCaptor, 10>;
using TPVStub = TSbemTestSystem<eltElemSysPhotoV, 9>;
using TWindStub = TSbemTestSystem<eltElemSysWind, 14>;

// The reader operations as the importer defines them, with the log kept.
class TTestReader : public TSBEMDataReaderCustom, public ISBEMZoneReader {
public:
    void Log(const QString& message) override { Lines.append(message); }
    // Delegates with NO at index 0 and YES at index 1, so a match on "YES" gives 1; unmatched text
    // logs and returns def unchanged.
    int ReadBool(const QString& key, const QString& text, int def) override
    {
        return ReadEnumIndex(key, text, def, {QStringLiteral("NO"), QStringLiteral("YES")});
    }
    // toInt fails on empty or partly numeric text: "12a" with def 0 logs "invalid integer value
    // for KEY: 12a, set to 0" and returns 0.
    int ReadInt(const QString& key, const QString& text, int def) override
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok)
            return v;
        Log(QStringLiteral("invalid integer value for %1: %2, set to %3").arg(key, text).arg(def));
        return def;
    }
    double ReadFloat(const QString& key, const QString& text, double def) override
    {
        double v = 0;
        if (TryTextToFloat(text, v))
            return v;
        Log(QStringLiteral("invalid float value for %1: %2, set to %3").arg(key, text).arg(def));
        return def;
    }
    // Always answers def and leaves the flag untouched.
    double ReadOrientation(const QString&, const QString&, double def, bool&) override { return def; }
    int ReadEnumIndex(const QString& key, const QString& text, int def,
                      const QStringList& list) override
    {
        for (int i = 0; i < list.size(); ++i)
            if (SameTextAscii(list.at(i), text))
                return i;
        Log(QStringLiteral("invalid value for %1: %2").arg(key, text));
        return def;
    }
    // Leaves the output text as it was.
    void ReadEnumText(const QString&, const QString&, QString&, int, const QStringList&) override {}
    // On no match the default index is used directly in list.at, so callers must pass a default
    // index inside the list.
    void ReadRefName(const QString& key, const QString& text, QString& code, int defaultIndex,
                     const QList<TSBEMRefName>& list) override
    {
        const int i = ReadRefIndex(key, text, defaultIndex, list);
        code = list.at(i).Code;
    }
    // Compares the text with each entry's Code in order; the first match wins.
    int ReadRefIndex(const QString& key, const QString& text, int def,
                     const QList<TSBEMRefName>& list) override
    {
        for (int i = 0; i < list.size(); ++i)
            if (SameTextAscii(list.at(i).Code, text))
                return i;
        Log(QStringLiteral("invalid value for %1: %2").arg(key, text));
        return def;
    }
    int ReadList(const QString&, const QString&, TAString&, bool) override { return 0; }
    // One record lives as long as the reader, so successive zone reads share it and a test can
    // inspect it afterwards.
    TSBEMZoneRecord& CurrentZoneRecord() override { return Record; }
    // Finds the named element in the core's building; null when there is no core or no building.
    TElement* HotWaterOfFile(const QString& name) override
    {
        TCoreServices* core = Core();
        return core && core->Building() ? core->Building()->FindByName(name, false) : nullptr;
    }

    QStringList Lines;
    TSBEMZoneRecord Record;
};

// Wraps doubles as an array Variant: {10, 20} gives a two-item array of reals.
inline Variant Reals(std::initializer_list<double> values)
{
    std::vector<Variant> items;
    for (double v : values)
        items.emplace_back(v);
    return Variant(std::move(items));
}

class SbemTest : public EnvelopeTest {
protected:
    // The base setup goes first so the core and building exist when the SBEM data is installed.
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        InstallSBEMData();
    }

    TElemZoneHeated* Zone(const QString& name, std::initializer_list<double> areas,
                          std::initializer_list<double> heights)
    {
        auto* z = Make<TElemZoneHeated>(building, name);
        z->SetALevelsArea_B(Reals(areas), false, false, false);
        z->SetAlevelsHeight(Reals(heights), false, false, false);
        return z;
    }

    static void Link(TElemZoneHeated* zone, TElement* hvac)
    {
        // The link is held as the HVAC element's guid, not as a pointer.
        zone->SetSBEMZoneSelectedHVAC(hvac->Guid(), false, false, false);
    }

    // The object lines of one ZONE object written alone.
    static QStringList ZoneLines(TElemZoneHeated* zone)
    {
        TSBEMDataWriter writer;
        bool goOn = true;
        // The zone is passed both as the writing element and as its own first argument.
        zone->WriteSBEMObject(zone, writer, goOn);
        // Lines are split on CRLF, so a trailing line break leaves an empty last item.
        return writer.ElementText().split(QStringLiteral("\r\n"));
    }

    // The value written for a key in those lines; "<absent>" when none.
    static QString ValueOf(const QStringList& lines, const QString& key)
    {
        // A line matches when it starts with three spaces and the key, and only spaces come
        // between the key and "=", so key AREA skips "   AREA2 = x"; for "   AREA = 12" the value
        // starts two characters past the first "=", giving "12".
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("   ") + key)
                && line.mid(3 + key.size()).trimmed().startsWith(QLatin1Char('=')))
                return line.mid(line.indexOf(QLatin1Char('=')) + 2);
        return QStringLiteral("<absent>");
    }
};
