// The SBEM input file importer.
#include "uSBEMDataReader.h"

#include "uCodepage.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uModels.h"
#include "uSBEMActivities.h"
#include "uSBEMData.h"
#include "uSBEMLists.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "systems/uElemSolarCaptor.h"
#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHotWater.h"
#include "systems/uElemSysPhotoV.h"
#include "systems/uElemSysWind.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

bool Is(const QString& key, const char* word)
{
    return SameTextAscii(key, QLatin1String(word));
}

// The index of the first entry equal to text without regard to case; -1.
int IndexOfText(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (SameTextAscii(list.at(i), text))
            return i;
    return -1;
}

int IndexOfCode(const QList<TSBEMRefName>& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (SameTextAscii(list.at(i).Code, text))
            return i;
    return -1;
}

} // namespace

// ---- Reader operations ------------------------------------------------------------------

void TSBEMDataReader::Log(const QString& message)
{
    // While an object's keys are read, its line names the object.
    if (m_inObject)
        m_logLines.append(m_objectType + QStringLiteral(" \"") + m_objectName + QStringLiteral("\" : ") + message);
    else
        m_logLines.append(message);
}

int TSBEMDataReader::ReadBool(const QString& key, const QString& text, int defaultValue)
{
    static const QStringList noYes = {QStringLiteral("NO"), QStringLiteral("YES")};
    return ReadEnumIndex(key, text, defaultValue, noYes);
}

int TSBEMDataReader::ReadInt(const QString& key, const QString& text, int defaultValue)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (ok)
        return value;
    LogText("SBEMLogBadInteger", "invalid integer value for %1 : %2, set to %3",
            {key, text, QString::number(defaultValue)});
    return defaultValue;
}

double TSBEMDataReader::ReadFloat(const QString& key, const QString& text, double defaultValue)
{
    double value = 0;
    if (TryTextToFloat(text.trimmed(), value))
        return value;
    LogText("SBEMLogBadFloat", "invalid float value for %1 : %2, set to %3",
            {key, text, SBEMFloatText(defaultValue)});
    return defaultValue;
}

double TSBEMDataReader::ReadOrientation(const QString& key, const QString& text,
                                        double defaultValue, bool& horizontal)
{
    if (Is(text.trimmed(), "Horizontal")) {
        horizontal = true;
        return defaultValue;
    }
    horizontal = false;
    const int i = IndexOfText(SBEMOrientationNameList(), text.trimmed());
    if (i >= 0)
        return i * 45.0;
    LogText("SBEMLogBadValueSet", "invalid value for %1 : %2, set to %3", {key, text, SBEMFloatText(defaultValue)});
    return defaultValue;
}

int TSBEMDataReader::ReadEnumIndex(const QString& key, const QString& text, int defaultValue,
                                   const QStringList& list)
{
    const int i = IndexOfText(list, text.trimmed());
    if (i >= 0)
        return i;
    if (defaultValue >= 0 && defaultValue < list.size() && !list.at(defaultValue).isEmpty())
        LogText("SBEMLogBadValueSet", "invalid value for %1 : %2, set to %3", {key, text, list.at(defaultValue)});
    else
        LogText("SBEMLogBadValueIgnored", "invalid value for %1 : %2, ignored", {key, text});
    return defaultValue;
}

void TSBEMDataReader::ReadEnumText(const QString& key, const QString& text, QString& result,
                                   int defaultIndex, const QStringList& list)
{
    const int i = IndexOfText(list, text.trimmed());
    if (i >= 0) {
        result = list.at(i);
        return;
    }
    result = defaultIndex >= 0 && defaultIndex < list.size() ? list.at(defaultIndex) : QString();
    LogText("SBEMLogBadValueSet", "invalid value for %1 : %2, set to %3", {key, text, result});
}

void TSBEMDataReader::ReadRefName(const QString& key, const QString& text, QString& code,
                                  int defaultIndex, const QList<TSBEMRefName>& list)
{
    const int i = IndexOfCode(list, text.trimmed());
    if (i >= 0) {
        code = list.at(i).Code;
        return;
    }
    code = defaultIndex >= 0 && defaultIndex < list.size() ? list.at(defaultIndex).Code : QString();
    LogText("SBEMLogBadValueSet", "invalid value for %1 : %2, set to %3", {key, text, code});
}

int TSBEMDataReader::ReadRefIndex(const QString& key, const QString& text, int defaultValue,
                                  const QList<TSBEMRefName>& list)
{
    const int i = IndexOfCode(list, text.trimmed());
    if (i >= 0)
        return i;
    if (defaultValue >= 0 && defaultValue < list.size())
        LogText("SBEMLogBadValueSet", "invalid value for %1 : %2, set to %3",
                {key, text, list.at(defaultValue).Code});
    else
        LogText("SBEMLogBadValueIgnored", "invalid value for %1 : %2, ignored", {key, text});
    return defaultValue;
}

int TSBEMDataReader::ReadList(const QString&, const QString& text, TAString& list, bool unquote)
{
    list.clear();
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close < 0 || close < open)
        return 0;
    const QString inner = text.mid(open + 1, close - open - 1).trimmed();
    if (inner.isEmpty())
        return 0;
    const QStringList items = inner.split(QLatin1Char(','));
    for (const QString& raw : items) {
        QString item = raw.trimmed();
        if (unquote && !item.isEmpty()
            && (item.at(0) == QLatin1Char('"') || item.at(0) == QLatin1Char('\'')))
            item = Dequote(item);
        list.append(item);
    }
    return static_cast<int>(list.size());
}

int TSBEMDataReader::ReadFloatList(const QString& key, const QString& text, TAFloat& values)
{
    TAString items;
    ReadList(key, text, items, true);
    values.clear();
    for (const QString& item : items)
        values.push_back(ReadFloat(key, item, 0));
    return static_cast<int>(values.size());
}

// ---- Lines and objects ----------------------------------------------------------------------

void TSBEMDataReader::LoadLines(const QString& fileName)
{
    QByteArray bytes;
    QString error;
    QString warning;
    bool marked = false;
    if (!ReadCp1252Bytes(fileName, bytes, &error, &warning, &marked))
        throw EFileError(error.isEmpty() ? QStringLiteral("cannot open file ") + fileName : error);
    if (!warning.isEmpty())
        Log(warning);
    m_lines.clear();
    qsizetype pos = 0;
    // A file with a byte-order mark has been read as UTF-8 already: its
    // bytes are those of Windows-1252 now.
    if (marked) {
        LogText("SBEMLogReadMarkedUtf8", "the file begins with a UTF-8 byte-order mark: it is read as UTF-8", {});
    } else if (std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        // Letters beyond ASCII: the file is read as UTF-8 when its bytes are
        // UTF-8 and every letter they give is one the project keeps. A
        // Windows-1252 text may happen to be valid UTF-8 ("É’" is C9 92, the
        // UTF-8 of a letter outside Windows-1252): read so, it would lose
        // letters that Windows-1252 keeps, and it is read as Windows-1252.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(bytes);
        if (decoder.hasError()) {
            LogText("SBEMLogReadCp1252", "the file is read as Windows-1252", {});
        } else if (IsCp1252Text(decoded)) {
            LogText("SBEMLogReadUtf8", "the file is read as UTF-8", {});
            while (pos < bytes.size())
                m_lines.append(QString::fromUtf8(NextLine(bytes, pos)));
            return;
        } else {
            qsizetype number = 1;
            for (qsizetype at = 0; at < bytes.size(); ++number)
                if (!IsCp1252Text(QString::fromUtf8(NextLine(bytes, at))))
                    break;
            LogText("SBEMLogReadCp1252NotUtf8",
                    "the file is read as Windows-1252: read as UTF-8, line %1 would lose characters that "
                    "the project file cannot keep",
                    {QString::number(number)});
        }
    }
    while (pos < bytes.size()) {
        QString line;
        DecodeCp1252(NextLine(bytes, pos), line);
        m_lines.append(line);
    }
}

bool TSBEMDataReader::ReadLine(QString& line)
{
    if (m_next >= m_lines.size())
        return false;
    line = m_lines.at(m_next++).trimmed();
    return true;
}

bool TSBEMDataReader::ReadBlockHeader(QString& type, QString& name)
{
    type.clear();
    name.clear();
    QString line;
    while (ReadLine(line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('$')))
            continue;
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        if (eq < 0) {
            LogText("SBEMLogBadHeader", "unreadable block header at line %1 : %2",
                    {QString::number(m_next), line});
            return false;
        }
        type = line.mid(eq + 1).trimmed();
        name = Dequote(line.left(eq).trimmed()).trimmed();
        if (IndexOfText(SBEMBlockTypeNames().mid(SBEMFileExtensionCount), type) < 0) {
            if (m_next < m_lines.size())
                LogText("SBEMLogUnknownBlock", "Found unknown block type [%1] of name: %2", {type, name});
            return false;
        }
        return true;
    }
    return false;
}

bool TSBEMDataReader::ReadObjectProperties(const QString& type, const QString& name,
                                           const THandler& handler)
{
    bool keep = true;
    m_objectType = type;
    m_objectName = name;
    m_inObject = true;
    struct TLeave {
        bool& inObject;
        ~TLeave() { inObject = false; }
    } leave{m_inObject};
    QString line;
    while (ReadLine(line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('$')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        if (key == QLatin1String(".."))
            return keep;
        QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (value.startsWith(QLatin1Char('"'))) {
            value = Dequote(value);
        } else {
            const qsizetype comment = value.indexOf(QLatin1Char('$'));
            if (comment >= 0)
                value = value.left(comment).trimmed();
        }
        handler(key, value, keep);
    }
    m_inObject = false;
    m_endedEarly = true;
    m_endType = type;
    m_endName = name;
    LogText("SBEMLogEndInBlock", "unexpected end of file in block type [%1] : %2", {type, name});
    return keep;
}

void TSBEMDataReader::SkipBlock(const QString& type, const QString& name)
{
    if (!type.isEmpty())
        LogText("SBEMLogSkipBlock", "skiping block type [%1] : %2", {type, name});
    QString line;
    while (ReadLine(line))
        if (line == QLatin1String(".."))
            return;
}

void TSBEMDataReader::ReadElementObject(TElement* element, const QString& type,
                                        const QString& name)
{
    ReadObjectProperties(type, name, [&](const QString& key, const QString& value, bool&) {
        element->ReadSBEMProperty(key, value, *this);
    });
    // Values that the element's editor cannot show as read.
    m_inObject = true;
    LogValuesOutsideFields(*element, *this);
    m_inObject = false;
}

// ---- The import -------------------------------------------------------------------------------

bool TSBEMDataReader::ImportFile(const QString& fileName, QString& log)
{
    bool ok = false;
    try {
        if (!Building)
            if (TCoreServices* core = Core())
                Building = dynamic_cast<TElemBuilding*>(core->Building());
        if (!Building)
            throw EHelvora(QStringLiteral("no building to import into"));
        CurrentZone = nullptr;
        CurrentWall = nullptr;
        CurrentDoorElement = nullptr;
        m_lastHotWater = nullptr;
        m_lastHVAC = nullptr;
        m_next = 0;
        m_inObject = false;
        m_endedEarly = false;
        m_readTypes.clear();
        m_readCounts.clear();
        LoadLines(fileName);

        while (m_next < m_lines.size()) {
            QString type;
            QString name;
            if (!ReadBlockHeader(type, name)) {
                SkipBlock(QString(), name);
                continue;
            }
            const QString word = type.toUpper();
            const qsizetype at = m_readTypes.indexOf(word);
            if (at < 0) {
                m_readTypes.append(word);
                m_readCounts.append(1);
            } else {
                ++m_readCounts[at];
            }
            ReadObject(type, name);
        }
        m_lines.clear();
        // What followed in the file is missing: the project says so until
        // the user has looked at it.
        if (m_endedEarly)
            Building->SetImportCheck({QLatin1String(ikEndedEarly), m_endType, m_endName});

        const QList<TElement*> children = Building->Children();
        for (TElement* child : children)
            if (auto* hotWater = dynamic_cast<TElemSysHotWater*>(child))
                hotWater->AutoSelectHVAC(*this);
        ok = true;
    } catch (const EHelvora& e) {
        m_inObject = false;
        LogText("SBEMLogStopped", "import stopped: %1", {e.message()});
    } catch (const std::exception& e) {
        m_inObject = false;
        LogText("SBEMLogStopped", "import stopped: %1", {QString::fromLocal8Bit(e.what())});
    }
    m_lines.clear();
    log = m_logLines.join(QLatin1Char('\n'));
    return ok;
}

void TSBEMDataReader::ReadObject(const QString& type, const QString& name)
{
    const auto reset = [this] {
        Multiplier = 1;
        Area = 0;
        Height = 0;
    };
    const auto readOwn = [&](auto reader) {
        ReadObjectProperties(type, name, [&](const QString& key, const QString& value, bool&) {
            (this->*reader)(key, value);
        });
    };

    if (Is(type, "CHP-GENERATOR")) {
        ReadElementObject(TElement::Create<TElemSysCHP>(Building, name), type, name);
    } else if (Is(type, "COMPLIANCE")) {
        readOwn(&TSBEMDataReader::ReadComplianceProperty);
    } else if (Is(type, "CONSTRUCTION")) {
        TSBEMConstruction record;
        record.Name = name;
        m_constructions.append(record);
        const bool kept = ReadObjectProperties(
            type, name, [this](const QString& key, const QString& value, bool& keep) {
                ReadConstructionBlock(key, value, keep);
            });
        if (!kept)
            m_constructions.removeLast();
    } else if (Is(type, "DHW-GENERATOR")) {
        TElement* system = TElement::Create<TElemSysHotWater>(Building, name);
        m_lastHotWater = system;
        ReadElementObject(system, type, name);
    } else if (Is(type, "DOOR")) {
        CurrentDoorElement = nullptr;
        m_door = TSBEMDoorRecord();
        m_door.Multiplier = 1;
        const std::unique_ptr<TElemItemDoor> reader(TElement::Create<TElemItemDoor>(nullptr, name));
        ReadElementObject(reader.get(), type, name);
        CreateDoor(name);
    } else if (Is(type, "DOOR-TM-BRIDGE")) {
        if (!ReadBridgeObject(CurrentDoorElement, type, name) || Multiplier <= 0)
            return;
        TElemItemDoor* door = CurrentDoorElement;
        if (door->GetLength() != 0 || door->GetU_Value_Lin() != 0) {
            AddLinearBridge(door->Parent(), name);
        } else {
            door->SetLength(Multiplier * BridgeLength, false, false, false);
            door->SetU_Value_Lin(Psi, false, false, false);
        }
    } else if (Is(type, "GENERAL")) {
        ReadElementObject(Building, type, name);
    } else if (Is(type, "GLASS")) {
        TSBEMGlass record;
        record.Name = name;
        m_glasses.append(record);
        readOwn(&TSBEMDataReader::ReadGlassBlock);
    } else if (Is(type, "HVAC-SYSTEM")) {
        NoHeatingOrCooling = false;
        TElement* system = TElement::Create<TElemSysHVAC>(Building, name);
        m_lastHVAC = system;
        ReadElementObject(system, type, name);
        if (NoHeatingOrCooling) {
            system->Delete();
            m_lastHVAC = nullptr;
        }
    } else if (Is(type, "PVS")) {
        Orientation = 0;
        Horizontal = false;
        ReadElementObject(TElement::Create<TElemSysPhotoV>(Building, name), type, name);
    } else if (Is(type, "SES")) {
        auto* collector = TElement::Create<TElemSolarCaptor>(Building, name);
        if (m_lastHotWater)
            collector->SetSBEMSESDHW(m_lastHotWater->Guid(), false, false, false);
        ReadElementObject(collector, type, name);
    } else if (Is(type, "WALL")) {
        CurrentWall = nullptr;
        if (!CurrentZone) {
            SkipBlock(type, name);
            return;
        }
        reset();
        TypeIndex = 0;
        EnvelopeType = 0;
        Orientation = 0;
        Horizontal = false;
        ConstructionName.clear();
        UnknownConstructionName.clear();
        FlatRoof = false;
        readOwn(&TSBEMDataReader::ReadWallProperty);
        CreateWall(name);
    } else if (Is(type, "WALL-TM-BRIDGE")) {
        if (ReadBridgeObject(CurrentWall, type, name) && Multiplier >= 1)
            AddLinearBridge(CurrentWall, name);
    } else if (Is(type, "WIND-GENERATOR")) {
        ReadElementObject(TElement::Create<TElemSysWind>(Building, name), type, name);
    } else if (Is(type, "WINDOW")) {
        if (!CurrentWall) {
            SkipBlock(type, name);
            return;
        }
        Area = 0;
        Multiplier = 1;
        ProjectionRatio = 1;
        GlassName.clear();
        m_askedGlass.clear();
        ShadingSystem = 2;
        ShadingFactor = 1;
        DisplayWindow = false;
        readOwn(&TSBEMDataReader::ReadWindowProperty);
        CreateWindow(name);
    } else if (Is(type, "ZONE")) {
        CurrentWall = nullptr;
        m_zone = TSBEMZoneRecord();
        auto* zone = TElement::Create<TElemZoneHeated>(Building, name);
        CurrentZone = zone;
        if (m_lastHVAC)
            zone->SetSBEMZoneSelectedHVAC(m_lastHVAC->Guid(), false, false, false);
        ReadElementObject(zone, type, name);
        ApplyZoneLevels();
        ApplyZoneActivity();
    } else {
        // SMOKE-VENT, WINDOW-TM-BRIDGE
        SkipBlock(type, name);
    }
}

bool TSBEMDataReader::ReadBridgeObject(TElement* owner, const QString& type, const QString& name)
{
    if (!owner) {
        SkipBlock(type, name);
        return false;
    }
    // Each bridge object starts from nothing: a missing L or PSI is 0, not
    // the value of the bridge read before.
    Multiplier = 1;
    Psi = 0;
    BridgeLength = 0;
    ReadObjectProperties(type, name, [this](const QString& key, const QString& value, bool&) {
        ReadBridgeProperty(key, value);
    });
    return true;
}

void TSBEMDataReader::AddLinearBridge(TElement* parent, const QString& name)
{
    auto* bridge = TElement::Create<TElemItemThermLin>(parent, name);
    bridge->SetLength(Multiplier * BridgeLength, false, false, false);
    bridge->SetU_Value_Lin(Psi, false, false, false);
}

// ---- The importer's own objects ------------------------------------------------------------------

void TSBEMDataReader::ReadConstructionBlock(const QString& key, const QString& value, bool& keep)
{
    TSBEMConstruction& c = m_constructions.last();
    if (Is(key, "TYPE")) {
        if (!Is(value, "U_VALUE")) {
            LogText("SBEMLogConstructionType", "INVALID type in CONSTRUCTION block : %1", {value});
            keep = false;
        }
    } else if (Is(key, "U-VALUE")) {
        c.U = ReadFloat(key, value, 0);
    } else if (Is(key, "METAL-CLADDING")) {
        c.MetalCladding = ReadBool(key, value, 0) == 1;
    } else if (Is(key, "CM")) {
        TAFloat values;
        const int count = ReadFloatList(key, value, values);
        if (count == 1) {
            c.CM1 = c.CM2 = values[0];
        } else if (count == 2) {
            c.CM1 = values[0];
            c.CM2 = values[1];
        } else {
            LogText("SBEMLogListCount", "Invalid List count for property in CONSTRUCTION block : %1 = %2",
                    {key, value});
        }
    } else {
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block : %2 = %3",
                {QStringLiteral("CONSTRUCTION"), key, value});
    }
}

void TSBEMDataReader::ReadGlassBlock(const QString& key, const QString& value)
{
    TSBEMGlass& g = m_glasses.last();
    if (Is(key, "U-VALUE"))
        g.U = ReadFloat(key, value, 0);
    else if (Is(key, "TOT-SOL-TRANS"))
        g.TotalSolarTransmittance = ReadFloat(key, value, 0);
    else if (Is(key, "LIG-SOL-TRANS"))
        g.LightTransmittance = ReadFloat(key, value, 0);
    else
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block : %2 = %3",
                {QStringLiteral("GLASS"), key, value});
}

void TSBEMDataReader::ReadComplianceProperty(const QString& key, const QString& value)
{
    if (Is(key, "TYPE"))
        Building->SetSBEMCompliance(ReadEnumIndex(key, value, 0, SBEMRegulationTypes()), false,
                                    false, false);
    else if (Is(key, "BR-STAGE"))
        Building->SetSBEMBRStage(ReadEnumIndex(key, value, 0, SBEMBRStages()), false, false, false);
    else
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block : %2 = %3",
                {QStringLiteral("COMPLIANCE"), key, value});
}

void TSBEMDataReader::ReadWallProperty(const QString& key, const QString& value)
{
    if (Is(key, "TYPE")) {
        TypeIndex = ReadEnumIndex(key, value, 0, SBEMAdjacencyTypes());
    } else if (Is(key, "AREA")) {
        Area = ReadFloat(key, value, 0);
    } else if (Is(key, "TYPE-ENV")) {
        EnvelopeType = ReadEnumIndex(key, value, 0, SBEMEnvelopeTypes());
        if (EnvelopeType == 0)
            LogText("SBEMLogBadValue", "invalid value for %1 : %2", {key, value});
    } else if (Is(key, "ORIENTATION")) {
        Orientation = ReadOrientation(key, value, 0, Horizontal);
    } else if (Is(key, "CONSTRUCTION")) {
        if (FindConstruction(value) < 0) {
            LogText("SBEMLogUnknownConstruction", "unknown construction in WALL block : %1", {value});
            UnknownConstructionName = value;
        } else {
            ConstructionName = value;
            UnknownConstructionName.clear();
        }
    } else if (Is(key, "FLAT-ROOF")) {
        FlatRoof = ReadBool(key, value, 0) == 1;
    } else if (Is(key, "MULTIPLIER") && value.trimmed() == QLatin1String("1")) {
        // one wall: accepted
    } else {
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block : %2 = %3",
                {QStringLiteral("WALL"), key, value});
    }
}

void TSBEMDataReader::ReadBridgeProperty(const QString& key, const QString& value)
{
    if (Is(key, "L"))
        BridgeLength = ReadFloat(key, value, 0);
    else if (Is(key, "PSI"))
        Psi = ReadFloat(key, value, 0);
    else if (Is(key, "MULTIPLIER"))
        Multiplier = ReadInt(key, value, 0);
}

void TSBEMDataReader::ReadWindowProperty(const QString& key, const QString& value)
{
    if (Is(key, "AREA")) {
        Area = ReadFloat(key, value, 0);
    } else if (Is(key, "DEV-PROJ-RATIO")) {
        ProjectionRatio = ReadFloat(key, value, 0);
    } else if (Is(key, "SHADING-SYSTEM")) {
        ShadingSystem = ReadEnumIndex(key, value, 0, SBEMSolarProtections());
    } else if (Is(key, "SHADING-FACTOR")) {
        ShadingFactor = 1 - ReadFloat(key, value, 0);
    } else if (Is(key, "DISP-WIND")) {
        DisplayWindow = ReadBool(key, value, 0) == 1;
    } else if (Is(key, "MULTIPLIER")) {
        Multiplier = ReadInt(key, value, 0);
    } else if (Is(key, "GLASS")) {
        if (FindGlass(value) < 0) {
            LogText("SBEMLogUnknownGlass", "unknown glass in WINDOW block : %1", {value});
            m_askedGlass = value;
        } else {
            GlassName = value;
        }
    } else {
        LogText("SBEMLogUnknownProperty", "unknown property in %1 block : %2 = %3",
                {QStringLiteral("WINDOW"), key, value});
    }
}

// ---- Builders -------------------------------------------------------------------------------------

int TSBEMDataReader::FindConstruction(const QString& name) const
{
    for (int i = 0; i < m_constructions.size(); ++i)
        if (m_constructions.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TSBEMDataReader::FindGlass(const QString& name) const
{
    for (int i = 0; i < m_glasses.size(); ++i)
        if (m_glasses.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TElement* TSBEMDataReader::ConstructionModel(const QString& name, const TElementClass& cls)
{
    const QString key = QString::fromLatin1(cls.Name) + QLatin1Char('_') + name;
    for (const auto& entry : m_constructionModels)
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
            return entry.second;
    const int index = FindConstruction(name);
    TCoreServices* core = Core();
    if (index < 0 || !core)
        return nullptr;
    const TSBEMConstruction& c = m_constructions.at(index);
    TElement* model = core->Models().NewModel(cls, name)->Model();
    if (auto* envelope = dynamic_cast<TElemEnveloppe*>(model)) {
        envelope->SetU_Element_calculated(0, false, false, false);
        envelope->SetU_Value(c.U, false, false, false);
        envelope->SetCm(c.CM1, false, false, false);
        envelope->SetCm2(c.CM2, false, false, false);
        envelope->SetSBEMMETAL_CLADDING(c.MetalCladding ? 1 : 0, false, false, false);
    } else if (auto* door = dynamic_cast<TElemItemDoor*>(model)) {
        door->SetU_Element_calculated(0, false, false, false);
        door->SetU_Value(c.U, false, false, false);
        door->SetCm(c.CM1, false, false, false);
        door->SetCm2(c.CM2, false, false, false);
        door->SetSBEMMETAL_CLADDING(c.MetalCladding ? 1 : 0, false, false, false);
    }
    m_constructionModels.append(qMakePair(key, model));
    return model;
}

TElement* TSBEMDataReader::GlassModel(const QString& name)
{
    for (const auto& entry : m_glassModels)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    const int index = FindGlass(name);
    TCoreServices* core = Core();
    if (index < 0 || !core || !Glazings)
        return nullptr;
    const TSBEMGlass& g = m_glasses.at(index);
    double ug = (g.U - 0.6) / 0.7;
    if (CurrentWall && CurrentWall->GetAgainst_P() != 0 && ug > 0)
        ug = 1 / (1 / ug + 0.04 - 0.1);
    TGlazing* glazing = Glazings->MatchSbemGlazing(QStringLiteral("SBEM ") + name, GlazingTable, ug,
                                                   g.TotalSolarTransmittance,
                                                   g.LightTransmittance);
    if (!glazing)
        return nullptr;
    auto* model = static_cast<TElemItemWindow*>(
        core->Models().NewModel(TElemItemWindow::StaticClass(), name)->Model());
    model->SetGlazing(glazing, false, false, false);
    model->SetFrm_Fraction(0.3, false, false, false);
    model->SetFrm_U_Value(2.0, false, false, false);
    m_glassModels.append(qMakePair(name, static_cast<TElement*>(model)));
    return model;
}

void TSBEMDataReader::CreateWall(const QString& name)
{
    const TElementClass* cls = nullptr;
    switch (EnvelopeType) {
    case 1: cls = &TElemEnvRoof::StaticClass(); break;
    case 2: cls = &TElemEnvFloor::StaticClass(); break;
    case 3: cls = &TElemEnvWalls::StaticClass(); break;
    default:
        LogText("SBEMLogWallKind", "SKIPED WALL type for %1 : Unknown type", {name});
        return;
    }
    TElement* model = ConstructionName.isEmpty() ? nullptr : ConstructionModel(ConstructionName, *cls);
    TElement* element = model ? TElement::CreateFromModel(CurrentZone, model, name)
                              : TElement::Create(*cls, CurrentZone, name);
    auto* wall = static_cast<TElemEnveloppe*>(element);
    CurrentWall = wall;
    if (!model)
        MarkMissingConstruction(wall, QStringLiteral("WALL"), UnknownConstructionName, wall->GetUValue(),
                                wall->GetCmValue(), wall->GetCm2Value());
    wall->SetArea_B(Area, false, false, false);
    wall->SetOrientation(Orientation, false, false, false);
    double incline = 90;
    if (EnvelopeType == 1)
        incline = FlatRoof || Horizontal ? 0 : 35;
    else if (Horizontal)
        incline = 0;
    wall->SetIncline(incline, false, false, false);
    switch (TypeIndex) {
    case 0:
        wall->SetAgainst_P(0, false, false, false);
        wall->SetGroundCalc(1, false, false, false);
        break;
    case 1:
        wall->SetAgainst_P(2, false, false, false);
        wall->SetAgainst_S(8, false, false, false);
        break;
    case 2:
        wall->SetAgainst_P(2, false, false, false);
        wall->SetAgainst_S(0, false, false, false);
        break;
    case 3:
        wall->SetAgainst_P(4, false, false, false);
        wall->SetTemp_Adj(20.0, false, false, false);
        break;
    case 4:
        wall->SetAgainst_P(1, false, false, false);
        break;
    default: break;
    }
}

void TSBEMDataReader::CreateDoor(const QString& name)
{
    if (FindConstruction(m_door.Construction) < 0)
        LogText("SBEMLogDoorConstruction", "unknown construction in DOOR block \"%1\" : %2",
                {name, m_door.Construction});
    if (!CurrentWall) {
        LogText("SBEMLogSkipBlock", "skiping block type [%1] : %2", {QStringLiteral("DOOR"), name});
        return;
    }
    TElement* model = m_door.Construction.isEmpty()
                          ? nullptr
                          : ConstructionModel(m_door.Construction, TElemItemDoor::StaticClass());
    TElement* element = model ? TElement::CreateFromModel(CurrentWall, model, name)
                              : TElement::Create<TElemItemDoor>(CurrentWall, name);
    auto* door = static_cast<TElemItemDoor*>(element);
    door->SetArea_B(m_door.Area, false, false, false);
    door->SetSBEMTypeDoor(m_door.TypeIndex, false, false, false);
    door->SetNbObjects(m_door.Multiplier, false, false, false);
    door->SetU_Value_Lin(0.0, false, false, false);
    door->SetLength(0.0, false, false, false);
    CurrentDoorElement = door;
    if (!model)
        MarkMissingConstruction(door, QStringLiteral("DOOR"),
                                FindConstruction(m_door.Construction) < 0 ? m_door.Construction : QString(),
                                door->GetUValue(), door->GetCmValue(), door->GetCm2Value());
}

void TSBEMDataReader::CreateWindow(const QString& name)
{
    TElement* model = GlassName.isEmpty() ? nullptr : GlassModel(GlassName);
    TElement* element = model ? TElement::CreateFromModel(CurrentWall, model, name)
                              : TElement::Create<TElemItemWindow>(CurrentWall, name);
    auto* window = static_cast<TElemItemWindow*>(element);
    window->SetArea_B(Area, false, false, false);
    window->SetSBEMWindowRatio(ProjectionRatio, false, false, false);
    window->SetNbObjects(Multiplier, false, false, false);
    window->SetSBEMWindShadSys(ShadingSystem, false, false, false);
    window->SetShading(1, false, false, false);
    window->SetShd_Factor(ShadingFactor, false, false, false);
    window->SetSBEMDisplayWindow(DisplayWindow ? 1 : 0, false, false, false);
    window->SetLength(0.0, false, false, false);
    window->SetU_Value_Lin(0.0, false, false, false);
    if (!model) {
        // No glass of the file: the window keeps the program's glazing.
        const QString glazing = window->GetGlazingID();
        m_inObject = true;
        m_objectType = QStringLiteral("WINDOW");
        m_objectName = name;
        if (glazing.isEmpty())
            LogText("SBEMLogGlassNone",
                    "without a glass of the file the window has no glazing; it stays on the check list until its "
                    "glazing is chosen or confirmed",
                    {});
        else
            LogText("SBEMLogGlassValues",
                    "without a glass of the file the window is calculated with the glazing \"%1\"; it stays on the "
                    "check list until its glazing is chosen or confirmed",
                    {glazing});
        m_inObject = false;
        window->SetImportCheck({QLatin1String(ikGlass), GlassName.isEmpty() ? m_askedGlass : GlassName, glazing});
    }
}

void TSBEMDataReader::MarkMissingConstruction(TElement* element, const QString& type, const QString& asked,
                                              double u, double cm1, double cm2)
{
    m_inObject = true;
    m_objectType = type;
    m_objectName = element->Name();
    LogText("SBEMLogConstructionValues",
            "without a construction of the file the element is calculated with U-VALUE %1 and CM { %2, %3 }; it "
            "stays on the check list until it is given a construction or these values are confirmed",
            {SBEMFloatText(u), SBEMFloatText(cm1), SBEMFloatText(cm2)});
    m_inObject = false;
    element->SetImportCheck(
        {QLatin1String(ikConstruction), asked, SBEMFloatText(u), SBEMFloatText(cm1), SBEMFloatText(cm2)});
}

void TSBEMDataReader::ApplyZoneActivity()
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(CurrentZone);
    if (!zone || m_zone.BadActivity.isNull())
        return;
    int row = -1;
    for (int i = 0; i < SBEMActivityCount; ++i)
        if (SameTextAscii(QLatin1String(SBEMActivityTable[i].Name), m_zone.ActivityName.trimmed())) {
            row = i;
            break;
        }
    // The building type: the zone's, else the building's, else the first one
    // that offers the activity.
    int typeCode = -1;
    if (row >= 0) {
        const auto offers = [row](int code) {
            const int typeRow = SBEMBuildingTypeIndex(code);
            return typeRow >= 0 && SBEMActivityMatrix(row, typeRow) >= 0;
        };
        const int own = zone->GetInt(TElemZoneHeated::piSBEMBatType, 1);
        const int building = Building ? Building->GetSBEMBatType() : -1;
        if (offers(own))
            typeCode = own;
        else if (offers(building))
            typeCode = building;
        else
            for (int t = 0; t < SBEMBuildingTypeCount && typeCode < 0; ++t)
                if (SBEMActivityMatrix(row, t) >= 0)
                    typeCode = SBEMBuildingTypes[t].Code;
    }
    m_inObject = true;
    m_objectType = QStringLiteral("ZONE");
    m_objectName = zone->Name();
    if (row >= 0 && typeCode >= 0) {
        zone->SetValue(TElemZoneHeated::piSBEMBatType, Variant(typeCode), false, false, false);
        zone->SetValue(TElemZoneHeated::piSBEMActivity, Variant(QString::fromLatin1(SBEMActivityTable[row].Guid)), false,
                       false, false);
        LogText("SBEMLogActivityByName",
                "invalid value for ACTIVITY : %1, set to the activity of ACTIVITY-NAME : %2 (%3)",
                {m_zone.BadActivity, QString::fromLatin1(SBEMActivityTable[row].Name), SBEMBuildingTypeName(typeCode)});
    } else {
        const int kept = SBEMActivityIndex(zone->GetText(TElemZoneHeated::piSBEMActivity));
        LogText("SBEMLogActivityKept", "invalid value for ACTIVITY : %1, the zone keeps the activity %2 (%3)",
                {m_zone.BadActivity, kept >= 0 ? QString::fromLatin1(SBEMActivityTable[kept].Name) : QString(),
                 SBEMBuildingTypeName(zone->GetInt(TElemZoneHeated::piSBEMBatType, 1))});
    }
    // Either way the activity is the program's choice: the zone stays on the
    // check list until the user picks its activity or confirms this one.
    const int used = SBEMActivityIndex(zone->GetText(TElemZoneHeated::piSBEMActivity));
    zone->SetImportCheck({QLatin1String(ikActivity), m_zone.BadActivity,
                          used >= 0 ? QString::fromLatin1(SBEMActivityTable[used].Name) : QString(),
                          SBEMBuildingTypeName(zone->GetInt(TElemZoneHeated::piSBEMBatType, 1))});
    m_inObject = false;
}

void TSBEMDataReader::ApplyZoneLevels()
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(CurrentZone);
    if (!zone)
        return;
    int n = m_zone.Multiplier;
    if (n > MaxZoneLevels) {
        LogText("SBEMLogZoneLevels", "invalid value for MULTIPLIER in ZONE %1 : %2, set to 1",
                {zone->Name(), QString::number(n)});
        n = 1;
    }
    std::vector<Variant> heights(static_cast<std::size_t>(std::max(n, 1)), Variant(0.0));
    std::vector<Variant> areas = heights;
    for (int i = 0; i < n; ++i) {
        heights[static_cast<std::size_t>(i)] = Variant(m_zone.Height);
        areas[static_cast<std::size_t>(i)] = Variant(m_zone.Area);
    }
    zone->SetAlevelsHeight(Variant(std::move(heights)), false, false, false);
    zone->SetALevelsArea_B(Variant(std::move(areas)), false, false, false);
}

QString TSBEMDataReader::EndedEarlyMessage() const
{
    if (!m_endedEarly)
        return QString();
    QStringList read;
    for (qsizetype i = 0; i < m_readTypes.size(); ++i)
        read.append(QString::number(m_readCounts.at(i)) + u' ' + m_readTypes.at(i));
    return Text("SBEMImportEndedEarly",
                "The file ends inside %1 \"%2\": the import is incomplete and the project holds only what "
                "was read before, the last object in part. Objects read: %3. Check the file and import it again.",
                {m_endType, m_endName, read.join(QStringLiteral(", "))});
}
