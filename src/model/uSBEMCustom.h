#pragma once
// The SBEM writer and reader as the elements see them. The writer's object
// and line layout, orientation names and construction / glass name reuse are
// built here; the file-level writer (header, GENERAL, COMPLIANCE, CONSTRUCTION
// and GLASS objects, saving, running the engine) derives from it. The reader's
// operations are implemented by the SBEM importer.
#include <QList>
#include <QString>
#include <QStringList>

class TElement;

using TAString = QStringList;

struct TSBEMRefName {
    QString Code;
    QString Text;
};

struct TSBEMConstruction {
    QString Name;
    double U = 0;
    double CM1 = 0;
    double CM2 = 0;
    bool MetalCladding = false;
};

struct TSBEMGlass {
    QString Name;
    double U = 0;
    double TotalSolarTransmittance = 0;
    double LightTransmittance = 0;
};

// The 18 object type words; the type index of BeginObject is the position.
extern const char* const SBEMObjectTypeWords[18];
// "North" .. "North-West" for the octants 0..7.
extern const char* const SBEMOrientationNames[8];
// Octant 0..7 of an azimuth in degrees (nearest, halves to even).
int OctantIndex(double azimuth);
// "YES" / "NO".
QString SBEMYesNo(bool flag);
// The number text of SBEM files: up to 15 significant digits, "." decimal.
QString SBEMFloatText(double value);

class TSBEMDataWriterCustom {
public:
    virtual ~TSBEMDataWriterCustom() = default;

    virtual void AddConstruction(TElement* element, const QString& requestedName,
                                 QString& referenceName, double u, double cm1, double cm2,
                                 bool metalCladding);
    virtual void AddGlass(TElement* element, const QString& requestedName,
                          QString& referenceName, double u, double totalSolarTransmittance,
                          double lightTransmittance);
    virtual void OrientationName(QString& text, double azimuth);
    virtual void AddProjectKey(const QString& key, const QString& value, bool quote);
    virtual void BeginObject(int typeIndex, TElement* element, const QString& suffix);
    virtual void WriteFloat(const QString& key, double value);
    virtual void WriteInt(const QString& key, int value);
    virtual void WriteBool(const QString& key, bool flag);
    virtual void WriteString(const QString& key, const QString& text, bool quote);
    virtual void EndObject();

    // Filled by the building's object writer, written as the COMPLIANCE object.
    unsigned char RegulationIndex = 0;
    unsigned char BRStageIndex = 0;

    // The element objects written so far (lines separated by CR LF).
    const QString& ElementText() const { return m_elementText; }
    const QStringList& ProjectKeys() const { return m_projectKeys; }
    const QList<TSBEMConstruction>& Constructions() const { return m_constructions; }
    const QList<TSBEMGlass>& Glasses() const { return m_glasses; }
    // The element of each object name begun so far.
    TElement* ElementOfObject(const QString& objectName) const;

    // Line layouts.
    static QString QuotedText(const QString& text);          // inner quotes doubled
    static QString ObjectHeaderLine(const QString& name, const QString& typeWord);
    static QString PropertyLine(const QString& key, const QString& value);
    static QString ObjectEndLine();

protected:
    void AppendLine(const QString& line);

    QString m_elementText;
    QStringList m_projectKeys;
    QList<TSBEMConstruction> m_constructions;
    QList<TSBEMGlass> m_glasses;
    QList<QPair<QString, TElement*>> m_objects;
};

class TSBEMDataReaderCustom {
public:
    virtual ~TSBEMDataReaderCustom() = default;
    // A line of the log in the user's language: the dictionary's text of
    // "manual_" + key (the English text without a dictionary), its %1, %2 ...
    // filled with args by FormatText (a value holding "%1" stays as it is).
    virtual void LogText(const char* key, const char* english, const QStringList& args);
    // That text without logging it.
    static QString Text(const char* key, const char* english, const QStringList& args);
    virtual void Log(const QString& message) = 0;
    virtual int ReadBool(const QString& key, const QString& text, int defaultValue) = 0;
    virtual int ReadInt(const QString& key, const QString& text, int defaultValue) = 0;
    virtual double ReadFloat(const QString& key, const QString& text, double defaultValue) = 0;
    virtual double ReadOrientation(const QString& key, const QString& text, double defaultValue,
                                   bool& horizontal) = 0;
    virtual int ReadEnumIndex(const QString& key, const QString& text, int defaultValue,
                              const QStringList& list) = 0;
    virtual void ReadEnumText(const QString& key, const QString& text, QString& result,
                              int defaultIndex, const QStringList& list) = 0;
    virtual void ReadRefName(const QString& key, const QString& text, QString& code,
                             int defaultIndex, const QList<TSBEMRefName>& list) = 0;
    virtual int ReadRefIndex(const QString& key, const QString& text, int defaultValue,
                             const QList<TSBEMRefName>& list) = 0;
    virtual int ReadList(const QString& key, const QString& text, TAString& list,
                         bool unquote) = 0;
};
