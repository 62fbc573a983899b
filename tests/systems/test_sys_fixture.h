#pragma once
// The project the energy-system tests share: the envelope project (building,
// station "Testville") under the SBEM calculation type with one heated zone,
// the five system kinds registered; an SBEM reader that converts as the
// importer does and records its log; helpers that write one element's SBEM
// object and split it into key lines.
#include "../envelope/test_envelope_fixture.h"

#include "systems/uElemSysCHP.h"
#include "systems/uElemSysHVAC.h"
#include "systems/uElemSysHotWater.h"
#include "systems/uElemSysPhotoV.h"
#include "systems/uElemSysWind.h"
#include "sbem/uSBEMLists.h"
#include "zones/uElemZoneHeated.h"

#include <utility>
#include <vector>

namespace systest {

// Reads values as the importer does: "YES"/"NO", numbers with ".", list
// texts without regard to case (a text not in the list gives the default and
// a log line), orientations by octant name or "Horizontal", lists in braces.
class TSysReader : public TSBEMDataReaderCustom, public ISBEMHVACReader {
public:
    void Log(const QString& message) override { log.append(message); }
    int ReadBool(const QString&, const QString& text, int def) override
    {
        return text == QLatin1String("YES") ? 1 : text == QLatin1String("NO") ? 0 : def;
    }
    int ReadInt(const QString&, const QString& text, int def) override
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        return ok ? v : def;
    }
    double ReadFloat(const QString&, const QString& text, double def) override
    {
        bool ok = false;
        const double v = text.toDouble(&ok);
        return ok ? v : def;
    }
    double ReadOrientation(const QString&, const QString& text, double def, bool& horizontal) override
    {
        horizontal = text.compare(QLatin1String("Horizontal"), Qt::CaseInsensitive) == 0;
        for (int i = 0; i < 8; ++i)
            if (text.compare(QLatin1String(SBEMOrientationNames[i]), Qt::CaseInsensitive) == 0)
                return 45.0 * i;
        return def;
    }
    int ReadEnumIndex(const QString& key, const QString& text, int def, const QStringList& list) override
    {
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
                return i;
        Log(QStringLiteral("invalid value for ") + key + QStringLiteral(" : ") + text);
        return def;
    }
    void ReadEnumText(const QString&, const QString&, QString&, int, const QStringList&) override {}
    void ReadRefName(const QString&, const QString&, QString&, int, const QList<TSBEMRefName>&) override {}
    int ReadRefIndex(const QString&, const QString&, int def, const QList<TSBEMRefName>&) override
    {
        return def;
    }
    int ReadList(const QString&, const QString& text, TAString& list, bool unquote) override
    {
        QString inner = text.trimmed();
        if (inner.startsWith(QLatin1Char('{')) && inner.endsWith(QLatin1Char('}')))
            inner = inner.mid(1, inner.size() - 2);
        list.clear();
        for (QString item : inner.split(QLatin1Char(','))) {
            item = item.trimmed();
            if (unquote && item.size() >= 2 && item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"')))
                item = item.mid(1, item.size() - 2);
            list.append(item);
        }
        return static_cast<int>(list.size());
    }
    void SetNoHeatingOrCooling(bool on) override { noHeatingOrCooling = on; }

    QStringList log;
    bool noHeatingOrCooling = false;
};

// One key line of a written object.
struct TSysLine {
    QString key;
    QString value;
};

// The lines of the writer's text, the header line of each object as
// ("@", header).
inline QList<TSysLine> SysLines(const QString& text)
{
    QList<TSysLine> lines;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('"'))) {
            lines.append({QStringLiteral("@"), line});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0)
            lines.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return lines;
}

inline QStringList SysKeys(const QList<TSysLine>& lines)
{
    QStringList keys;
    for (const TSysLine& l : lines)
        keys.append(l.key);
    return keys;
}

inline QString SysValue(const QList<TSysLine>& lines, const QString& key)
{
    for (const TSysLine& l : lines)
        if (l.key == key)
            return l.value;
    return QStringLiteral("<missing>");
}

// The element's own object as the building's writer asks for it.
inline QList<TSysLine> WriteObject(TElement* element, TElement* context = nullptr)
{
    TSBEMDataWriterCustom writer;
    bool goOn = true;
    element->WriteSBEMObject(context, writer, goOn);
    return SysLines(writer.ElementText());
}

// Hands every key line of a written object to an element's reader.
inline void ReadObject(TElement* element, const QList<TSysLine>& lines, TSBEMDataReaderCustom& reader)
{
    for (const TSysLine& l : lines)
        if (l.key != QLatin1String("@"))
            element->ReadSBEMProperty(l.key, l.value, reader);
}

// The property lines of an element's block, ready to be read back.
inline QStringList SysKeyLines(TElement* element)
{
    QStringList lines = BlockKeyLines(element);
    lines.append(QStringLiteral("END"));
    return lines;
}

// An editor stand-in that counts the updates of its controls.
class TControlsEditor : public IElementEditor {
public:
    explicit TControlsEditor(int* updates) : m_updates(updates) {}
    void BringToFront() override {}
    void LoadFromElement() override {}
    void RefreshCaption() override {}
    void UpdateControls() override { ++*m_updates; }
    void AddChildItem(TElement*) override {}
    void CloseEditor() override {}
    void ElementDestroyed() override { delete this; }
private:
    int* m_updates;
};

} // namespace systest

class SysTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        for (const TElementClass* cls :
             {&TElemSysHotWater::StaticClass(), &TElemSysHVAC::StaticClass(), &TElemSysPhotoV::StaticClass(),
              &TElemSysWind::StaticClass(), &TElemSysCHP::StaticClass(), &TElemZoneHeated::StaticClass()})
            m_saved.emplace_back(cls->Type, RegisterElementClass(cls));
        building->SetNormForCalculus(6, false, false, false);
        zone = Make<TElemZoneHeated>(building, QStringLiteral("Bureau"));
    }

    void TearDown() override
    {
        EnvelopeTest::TearDown();
        for (const auto& [kind, cls] : m_saved)
            SetKindClass(kind, cls);
    }

    // Reads an element of the class from the lines of a block.
    template <class T> T* ReadBlock(const QStringList& lines, TElement* parent = nullptr)
    {
        TBlockReader reader(lines, CurrentFileVersion);
        return static_cast<T*>(TElement::CreateFromFile(T::StaticClass(), parent ? parent : building, reader,
                                                        nullptr));
    }

    // The check messages of an element under a calculation type.
    static QStringList CheckMessages(TElement* e, int calcType = 6)
    {
        QStringList errors;
        e->Check(calcType, &errors);
        return errors;
    }

    std::vector<std::pair<TElementType, const TElementClass*>> m_saved;
    TElemZoneHeated* zone = nullptr;
};
