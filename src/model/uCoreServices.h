#pragma once
// The services that elements ask of the main data module: display rounding,
// translation, change notifications (as signals that the windows observe), the
// element-kind table services, the calculation type, the guid registry, the
// kept file version, the debug switch and the uncertainty store.
//
// One object serves the whole run; elements reach it through Core(). Whoever
// creates it makes it current with SetCore (the data module of the program,
// or a test). Core() is nullptr while none is current: the element model then
// translates to the French defaults and sends no notification.
#include "uElement.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TModelList;
class TModelElement;
class TTranslater;

// Climate values of one station, as the element model reads them (filled by
// the climate library). Monthly arrays are indexed 0..12 (0 = year).
struct TStationClimate {
    double Latitude = 0;
    double Altitude = 0;
    double GH[13] = {};
    double GE[13] = {};
    double GS[13] = {};
    double GW[13] = {};
    double GN[13] = {};
};

// The station library seen from the element model (the climate library
// implements it).
class IStationLibrary {
public:
    virtual ~IStationLibrary() = default;
    // False when no station bears that name. A full pass over the asking
    // element's tree looks the name up again (ReadPast).
    virtual bool StationClimate(const QString& name, TStationClimate& climate,
                                TKeptReading reading) const = 0;
};

class TCoreServices : public QObject {
    Q_OBJECT
public:
    explicit TCoreServices(QObject* parent = nullptr);
    ~TCoreServices() override;

    // ---- State ----
    TElement* Building() const { return m_building; }
    void SetBuilding(TElement* building) { m_building = building; CalculationInputsChanged(); }
    TModelList& Models() { return *m_models; }
    const TModelList& Models() const { return *m_models; }
    TTranslater* Translater() const { return m_translater; }
    void SetTranslater(TTranslater* translater) { m_translater = translater; }
    IStationLibrary* StationLibrary() const { return m_stations; }
    void SetStationLibrary(IStationLibrary* stations) { m_stations = stations; CalculationInputsChanged(); }
    const QString& ProjectFileName() const { return m_projectFileName; }
    void SetProjectFileName(const QString& name) { m_projectFileName = name; }
    // FILE_VERSION of the project file read last; -1 after a close.
    int FileVersion() const { return m_fileVersion; }
    void SetFileVersion(int version) { m_fileVersion = version; }
    int DebugMode() const { return m_debugMode; }
    void SetDebugMode(int mode) { m_debugMode = mode; CalculationInputsChanged(); }
    bool E1ReportOption() const { return m_e1Report; }
    void SetE1ReportOption(bool on) { m_e1Report = on; CalculationInputsChanged(); }

    // ---- Display rounding: halves away from zero, never -0 ----
    double RoundDigits(double value, double digits) const;

    // ---- Trace (no effect) ----
    void Trace(const QString& unitName, const QString& message) const;
    int TraceLevel() const { return 0; }

    // ---- Kinds table ----
    const TElementClass* ClassOfImage(int imageIndex) const;
    int ElementImageIndex(const TElement* element, bool asLinked) const;
    int KindImageIndex(TElementType kind) const;
    const TElementClass* KindClass(TElementType kind) const;
    QString ElementKeyword(const TElement* element) const;
    // nullptr when no row bears the keyword or its class is not registered.
    const TElementClass* ClassOfKeyword(const QString& keyword) const;
    bool KindAllowed(TElementType kind) const;

    // ---- Translation ----
    // Texts built in code: dictionary key "manual_" + key.
    QString Translate(const QString& key, const QString& frenchDefault) const;
    // The key unchanged.
    QString TranslateKey(const QString& key, const QString& frenchDefault) const;

    // ---- Change notifications ----
    void ElementAdded(TElement* parent, TElement* element);
    // Something of the element changed: moves every calculation stamp, then
    // tells the listeners as ElementValueChanged does.
    void ElementChanged(TElement* element);
    // A value of the element was set (its setter moved the stamps it moves):
    // tells the listeners, refreshes the editors of the element and its
    // ancestors and, for a model, of its instances.
    void ElementValueChanged(TElement* element);
    void ElementRemoved(TElement* element);
    void ModelAdded(TModelElement* entry);
    void ModelRemoved(TModelElement* entry);
    void ModelsChanged();

    // ---- Calculation type ----
    int CalcType() const;
    int NormFamily() const;
    int SIAVariant() const;
    QString CalcTypeLabel() const;
    int DefaultCalcType() const { return 0; }
    void SetCalcType(int calcType);
    // The translated captions of the calculation types, kept by the main
    // window (empty while it does not exist).
    void SetCalcTypeCaptions(const QStringList& captions) { m_calcTypeCaptions = captions; }
    static int NormFamilyOfType(int calcType);
    static int SIAVariantOfType(int calcType);

    // ---- Guid registry (elements read since the project was opened) ----
    TElement* RegisteredGuid(const QString& guid) const;
    void RegisterGuid(const QString& guid, TElement* element);
    void UnregisterElement(TElement* element);
    void ClearGuidRegistry() { m_guids.clear(); }
    int GuidCount() const { return static_cast<int>(m_guids.size()); }

    // ---- Uncertainty store, keyed by element serial and property index ----
    bool UncertaintyMode() const { return m_uncertaintyMode; }
    void SetUncertaintyMode(bool on);
    bool GetUncertainValue(quint64 serial, int property, double& value, bool& mustDraw) const;
    // What the current run holds for the key (whatever the mode): none, its
    // value, or the uniform of a draw whose value is still to be worked out
    // (DrawUncertainValueLater) in `value`.
    enum TStoredKind { skNone, skValue, skLater };
    TStoredKind StoredUncertainValue(quint64 serial, int property, double& value) const
    {
        const TUncertainSlot* slot = FindUncertainSlot(serial, property);
        if (!slot)
            return skNone;
        value = slot->Value;
        return slot->Property & kLaterBit ? skLater : skValue;
    }
    void DrawUncertainValue(quint64 serial, int property, double& value, int distribution,
                            double spread);
    // Takes the key's uniform now, the next of the seeded sequence as a draw
    // would, and leaves its value to be worked out at its first read
    // (WorkOutLaterValue): a value no calculation reads costs no more than
    // the uniform, and every later draw stays the same. False when the draw
    // cannot wait (a test's own variate function): the caller draws it.
    bool DrawUncertainValueLater(quint64 serial, int property, int distribution);
    // The value of a draw taken for later, from its uniform and the value
    // drawn around; kept as the key's value.
    double WorkOutLaterValue(quint64 serial, int property, double value, int distribution,
                             double spread, double uniform);
    int UncertainValueCount() const { return m_uncertainCount; }
    // The draw (kind, mean, spread) -> value; tests may install their own.
    using VariateFunction = std::function<double(int, double, double)>;
    void SetVariateFunction(VariateFunction f) { m_variate = std::move(f); CalculationInputsChanged(); }

    // ---- Editors ----
    using EditorFactory = std::function<IElementEditor*(TElement*)>;
    void SetEditorFactory(EditorFactory factory) { m_editorFactory = std::move(factory); }
    IElementEditor* CreateEditor(TElement* element) const;

    // ---- Load warnings (repairs made while reading) ----
    void AddWarning(const QString& message);
    const QStringList& Warnings() const { return m_warnings; }
    void ClearWarnings() { m_warnings.clear(); }

signals:
    void elementAdded(TElement* parent, TElement* element);
    // The changed element: its inspector node is updated and selected.
    void elementChanged(TElement* element);
    // A further node to update, not selected (instances of a changed model and
    // their ancestors), between treeUpdateBegin and treeUpdateEnd.
    void elementNodeChanged(TElement* element);
    void treeUpdateBegin();
    void treeUpdateEnd();
    void elementRemoved(TElement* element);
    void modelAdded(TModelElement* entry);
    void modelRemoved(TModelElement* entry);
    void modelsChanged();
    // The main window recomputes its menus and buttons.
    void refreshState();
    // The calculation type changed: the inspector rebuilds for the family.
    void calcTypeChanged(int normFamily);
    void warningAdded(const QString& message);

private:
    const IBuildingQueries* BuildingQueries() const;

    TElement* m_building = nullptr;
    std::unique_ptr<TModelList> m_models;
    TTranslater* m_translater = nullptr;
    IStationLibrary* m_stations = nullptr;
    QString m_projectFileName;
    int m_fileVersion = -1;
    int m_debugMode = 0;
    bool m_e1Report = false;
    QStringList m_calcTypeCaptions;
    QHash<QString, TElement*> m_guids;              // upper-cased guid -> element
    bool m_uncertaintyMode = false;
    // The draws of the current run in an open-addressing table (linear
    // probing, a power of two slots, at most half full). A slot belongs to
    // the current run when its stamp is m_uncertainRun: a new run only moves
    // the stamp on, the slots stay allocated for the next run.
    // A key's property index with this bit: its value is still a uniform.
    static constexpr int kLaterBit = 1 << 30;
    struct TUncertainSlot {
        quint64 Serial = 0;
        int Property = 0;
        quint32 Run = 0;
        double Value = 0;
    };
    std::vector<TUncertainSlot> m_uncertainSlots;
    int m_uncertainShift = 64;
    quint32 m_uncertainRun = 1;
    int m_uncertainCount = 0;
    // Home slot of a key: the serial hashed to the top bits of a
    // multiplicative hash, the property added, so that the draws of one
    // element lie side by side.
    static std::size_t UncertainSlotIndex(quint64 serial, int property, int shift)
    {
        const quint64 mask = (~0ull) >> shift;
        const quint64 home = (serial * 0x9E3779B97F4A7C15ull) >> shift;
        return static_cast<std::size_t>((home + static_cast<quint32>(property)) & mask);
    }
    const TUncertainSlot* FindUncertainSlot(quint64 serial, int property) const
    {
        if (m_uncertainSlots.empty())
            return nullptr;
        const std::size_t mask = m_uncertainSlots.size() - 1;
        for (std::size_t i = UncertainSlotIndex(serial, property, m_uncertainShift);; i = (i + 1) & mask) {
            const TUncertainSlot& slot = m_uncertainSlots[i];
            if (slot.Run != m_uncertainRun)
                return nullptr;
            if (slot.Serial == serial && (slot.Property & ~kLaterBit) == property)
                return &slot;
        }
    }
    void StoreUncertainValue(quint64 serial, int property, double value, bool later = false);
    void ClearUncertainValues();
    VariateFunction m_variate;
    EditorFactory m_editorFactory;
    QStringList m_warnings;
};

namespace detail {
extern TCoreServices* g_currentCore;
}
// The current core services (nullptr when none). Inline: the property
// getters ask for it on every read.
inline TCoreServices* Core() { return detail::g_currentCore; }
void SetCore(TCoreServices* core);

namespace core_texts {
// A text built in code, in the user's language (dictionary key "manual_" +
// key); the French text while no core services are current.
QString Tr(const char* key, const QString& french);
} // namespace core_texts

// Display rounding through the current core (debug digits included).
double RoundDigits(double value, double digits);
// The mean of figures as printed (at most three decimals) weighted by
// areas as printed, rounded once as RoundDigits rounds a figure: the total a
// reader forms from the rows. The sums are kept in whole thousandths, so
// that a mean lying exactly halfway is rounded away from zero. Each entry is
// (area, figure); 0 without area; not a number (NaN) when a row's area or
// figure is none (or beyond any a building has).
double RoundedWeightedMean(const std::vector<std::pair<double, double>>& rows, double digits);

// MJ to kWh as the pages and the balance window convert energies.
inline constexpr double kMJToKWh = 0.277778;
