#pragma once
// The SBEM input file importer: reads an ".inp" file object by object and
// builds the element tree of a building from it (heated zones with their
// roofs, walls and floors, windows, doors and linear thermal bridges, and the
// energy systems). CONSTRUCTION and GLASS objects become model elements that
// the created surfaces, doors and windows are bound to; each glass also finds
// or makes its glazing in the glazing library. The GENERAL, ZONE, DOOR and
// system objects are read by the elements themselves through the reader
// operations. Every problem met goes to the log, in fixed English texts.
#include "uSBEMCustom.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemSysHVAC.h"
#include "zones/uElemZoneHeated.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TElement;
class TElemBuilding;
class TElemEnveloppe;
class TElemItemDoor;
class TGlazingList;
class TMemTable;

using TAFloat = std::vector<double>;
using TASBEMConstruction = QList<TSBEMConstruction>;
using TASBEMGlass = QList<TSBEMGlass>;

class TSBEMDataReader : public TSBEMDataReaderCustom,
                        public ISBEMDoorReader,
                        public ISBEMZoneReader,
                        public ISBEMHVACReader {
public:
    TSBEMDataReader() = default;
    TSBEMDataReader(const TSBEMDataReader&) = delete;
    TSBEMDataReader& operator=(const TSBEMDataReader&) = delete;

    // ---- The reader operations ----
    void Log(const QString& message) override;
    // Logs; a value an element reader replaced (a door or system TYPE, a
    // building type or orientation it cannot take) is noted as below.
    void LogText(const char* key, const char* english, const QStringList& args) override;
    int ReadBool(const QString& key, const QString& text, int defaultValue) override;
    int ReadInt(const QString& key, const QString& text, int defaultValue) override;
    double ReadFloat(const QString& key, const QString& text, double defaultValue) override;
    double ReadOrientation(const QString& key, const QString& text, double defaultValue,
                           bool& horizontal) override;
    int ReadEnumIndex(const QString& key, const QString& text, int defaultValue,
                      const QStringList& list) override;
    void ReadEnumText(const QString& key, const QString& text, QString& result, int defaultIndex,
                      const QStringList& list) override;
    void ReadRefName(const QString& key, const QString& text, QString& code, int defaultIndex,
                     const QList<TSBEMRefName>& list) override;
    int ReadRefIndex(const QString& key, const QString& text, int defaultValue,
                     const QList<TSBEMRefName>& list) override;
    int ReadList(const QString& key, const QString& text, TAString& list, bool unquote) override;

    // ---- The records that the element readers fill ----
    TSBEMDoorRecord& CurrentDoor() override { return m_door; }
    TSBEMZoneRecord& CurrentZoneRecord() override { return m_zone; }
    void SetNoHeatingOrCooling(bool on) override { NoHeatingOrCooling = on; }
    TElement* HotWaterOfFile(const QString& name) override;

    // ---- The import ----
    // Reads the file into Building (the core's current building when none was
    // set). The log is the log lines joined with line breaks. False when the
    // file cannot be opened or an error stopped the import; the elements built
    // so far stay in the building.
    bool ImportFile(const QString& fileName, QString& log);
    // The reader list with unquoting, each item a number (default 0).
    int ReadFloatList(const QString& key, const QString& text, TAFloat& values);

    // The file ended inside an object: the project holds only what was read.
    bool EndedEarly() const { return m_endedEarly; }
    // What the user reads after an import that ended early: where the file
    // ended and how many objects of each type were read (the last one in
    // part). Empty when the file was read to its end.
    QString EndedEarlyMessage() const;

    // Set by the caller before the import: the glazing library (the glasses'
    // glazings are found or added there; without it windows get no glazing)
    // and its table, which new glazings are appended to.
    TGlazingList* Glazings = nullptr;
    TMemTable* GlazingTable = nullptr;

    TElemBuilding* Building = nullptr;
    TElement* CurrentZone = nullptr;
    TElemEnveloppe* CurrentWall = nullptr;
    TElemItemDoor* CurrentDoorElement = nullptr;
    const QStringList& LogLines() const { return m_logLines; }
    const TASBEMConstruction& Constructions() const { return m_constructions; }
    const TASBEMGlass& Glasses() const { return m_glasses; }

    // ---- The current record of the object being read ----
    int Multiplier = 1;
    double Area = 0;
    double Height = 0;
    int TypeIndex = 0;
    int EnvelopeType = 0;
    double Orientation = 0;
    bool Horizontal = false;
    QString ConstructionName;
    // The CONSTRUCTION a WALL object named and the file does not define
    // (empty when it named one that exists or none).
    QString UnknownConstructionName;
    bool FlatRoof = false;
    double Psi = 0;
    double BridgeLength = 0;
    bool NoHeatingOrCooling = false;
    double ProjectionRatio = 1;
    QString GlassName;
    int ShadingSystem = 2;
    double ShadingFactor = 1;
    bool DisplayWindow = false;

    // The most levels a ZONE object may give its zone (its MULTIPLIER).
    static constexpr int MaxZoneLevels = 10000;

private:
    using THandler = std::function<void(const QString& key, const QString& value, bool& keep)>;

    // The file's lines: UTF-8 when the file begins with a byte-order mark,
    // or when its bytes are UTF-8 that gives only letters the project keeps;
    // else Windows-1252. The log says which, for a file that is not all
    // ASCII.
    void LoadLines(const QString& fileName);
    bool ReadLine(QString& line);
    bool ReadBlockHeader(QString& type, QString& name);
    bool ReadObjectProperties(const QString& type, const QString& name, const THandler& handler);
    void SkipBlock(const QString& type, const QString& name);
    void ReadElementObject(TElement* element, const QString& type, const QString& name);
    void ReadObject(const QString& type, const QString& name);
    void ReadObjectBody(const QString& type, const QString& name);
    // A value of the current object that the program put in place of the
    // file's (its key, the file's words, the value used, empty when the
    // program's own): the element made from the object carries it as a mark
    // (ikDefault) until the user has seen it.
    void Replaced(const QString& key, const QString& words, const QString& used);
    // A seasonal figure of the object that did not read, told by its line.
    void ToldUnread(const QString& key, const QString& words, const QString& used);
    // Marks element with the values replaced (each key prefixed by prefix).
    static void MarkReplaced(TElement* element, const QStringList& replaced);
    // The element made from the object that the file ended in: the values
    // it is written to the engine with and that the file did not give are
    // marked and logged.
    void MarkCutElement(TElement* element, const QString& type, const QString& name);
    // The keys and values the element is written to the engine with (false
    // when it cannot be written).
    static bool WrittenValues(TElement* element, QList<QPair<QString, QString>>& written);
    // The values of the object's element that the engine gets computed in
    // place of the file's or goes without (an HVAC system's seasonal figures,
    // the heat recovery and fan power of a type that moves no air, the
    // flat-roof flag of a horizontal roof): marked with the file's value, the
    // value used (empty: not sent) and why, and logged.
    void MarkComputedValues(TElement* element, const QString& type, const QString& name);
    // A line of the current object that the engine input goes without and
    // that loses nothing of the file's (no heat recovery, a fan power the
    // file leaves unchecked).
    bool DropsNothing(const char* key, const QString& fileValue) const;
    // The zones the file gave no wall, roof or floor (after a file that
    // ended early: they lay after the cut): marked and logged.
    void MarkZonesWithoutEnvelope();
    // Reads a bridge object into Multiplier, Psi and BridgeLength; without an
    // owner (door or wall) the object is skipped and logged (false).
    bool ReadBridgeObject(TElement* owner, const QString& type, const QString& name);
    // A new element of the object (type, name) under parent, an instance of
    // model when one is given; its name is made unique in the project and
    // the log says so when it differs from the file's.
    TElement* NewElement(const TElementClass& cls, TElement* parent, const QString& type, const QString& name,
                         TElement* model = nullptr);
    template <class T> T* NewElement(TElement* parent, const QString& type, const QString& name)
    {
        return static_cast<T*>(NewElement(T::StaticClass(), parent, type, name));
    }
    // A linear bridge under parent: Multiplier x BridgeLength, Psi.
    void AddLinearBridge(TElement* parent, const QString& name);

    void ReadConstructionBlock(const QString& key, const QString& value, bool& keep);
    void ReadGlassBlock(const QString& key, const QString& value);
    void ReadComplianceProperty(const QString& key, const QString& value);
    void ReadWallProperty(const QString& key, const QString& value);
    void ReadBridgeProperty(const QString& key, const QString& value);
    void ReadWindowProperty(const QString& key, const QString& value);

    void CreateWall(const QString& name);
    void CreateDoor(const QString& name);
    void CreateWindow(const QString& name);
    void ApplyZoneLevels();
    // An ACTIVITY number that names no activity: the activity named by
    // ACTIVITY-NAME when the table holds it, else the zone keeps its own.
    void ApplyZoneActivity();
    // After a wall or door is built without the construction its object
    // asked for (asked empty: the object named none): the log tells the
    // values the element is calculated with, and the element is marked for
    // the user to confirm them.
    void MarkMissingConstruction(TElement* element, const QString& type, const QString& asked, double u,
                                 double cm1, double cm2);

    int FindConstruction(const QString& name) const;
    // The log says when a CONSTRUCTION or GLASS was found by the name rule
    // under another text than the one asked for.
    void NoteFoundByRule(const QString& type, const QString& asked, const QString& found);
    int FindGlass(const QString& name) const;
    // The log says when the model made of a CONSTRUCTION or GLASS bears
    // another name than the object's (a model of that name by the rule of
    // names existed already).
    void NoteModelName(const QString& type, const QString& name, const QString& modelName);
    TElement* ConstructionModel(const QString& name, const TElementClass& cls);
    TElement* GlassModel(const QString& name);

    QStringList m_logLines;
    TASBEMConstruction m_constructions;
    // The model of each construction (by its index) and class, made when an
    // element first asks for it.
    struct TConstructionModel {
        const TElementClass* Class = nullptr;
        int Index = -1;
        TElement* Model = nullptr;
    };
    QList<TConstructionModel> m_constructionModels;
    TASBEMGlass m_glasses;
    // The window model of each glass (by its index).
    QList<QPair<int, TElement*>> m_glassModels;
    TSBEMDoorRecord m_door;
    TSBEMZoneRecord m_zone;
    TElement* m_lastHotWater = nullptr;
    // The hot-water systems by the name of their object in the file.
    QList<QPair<QString, TElement*>> m_hotWaterFiles;
    // The GLASS a WINDOW object named and the file does not define.
    QString m_askedGlass;
    TElement* m_lastHVAC = nullptr;

    // The file's lines and the position of the next one.
    QStringList m_lines;
    int m_next = 0;

    // The keys the current object gave (upper case) and their values; the
    // values replaced in it (triples, see Replaced); the element made from it.
    QStringList m_objectKeys;
    QStringList m_objectValues;
    QStringList m_replaced;
    // The object's seasonal figures that did not read, told by their own log
    // line: their keys, and (key, the file's words, the figure) for the mark
    // of an object the file ends in.
    QStringList m_toldKeys;
    QStringList m_unreadReplaced;
    TElement* m_objectElement = nullptr;
    // The values replaced in each CONSTRUCTION and GLASS object (by index),
    // marked on every element made with it.
    QHash<int, QStringList> m_constructionReplaced;
    QHash<int, QStringList> m_glassReplaced;

    // The object whose keys are being read: the lines logged meanwhile name it.
    QString m_objectType;
    QString m_objectName;
    bool m_inObject = false;

    // The objects read, by type word in the order first met, and where the
    // file ended when it ended inside an object.
    QStringList m_readTypes;
    QList<int> m_readCounts;
    bool m_endedEarly = false;
    QString m_endType;
    QString m_endName;
};
