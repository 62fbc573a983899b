// Core services of the main data module.
#include "uCoreServices.h"

#include "uMaths.h"
#include "uModels.h"
#include "uNormTables.h"
#include "uTranslater.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The one current core, read by Core(); it stays nullptr until SetCore is called, and the
// destructor of the current core sets it back to nullptr.
TCoreServices* detail::g_currentCore = nullptr;

namespace {

// The one door to the translation engine: texts built in code ("manual_"
// keys) and texts under their own key. Without a translator the French
// default is the text.
QString TranslateThrough(TTranslater* translater, bool manual, const QString& key,
                         const QString& frenchDefault)
{
    // An empty key gives an empty text, even when a French default is given.
    if (key.isEmpty())
        return QString();
    if (!translater)
        return frenchDefault;
    QString result;
    // The translater also reports whether its text is RTF; this door drops that flag and returns
    // only the text.
    bool isRTF = false;
    if (manual)
        translater->TranslateManual(key, frenchDefault, result, isRTF, QString());
    else
        translater->TranslateKey(key, frenchDefault, result, isRTF, QString());
    return result;
}
} // namespace

void SetCore(TCoreServices* core) { detail::g_currentCore = core; }

// With a current core, the core's rounding applies, and so do its debug digits. Without one, the
// digits are used as given. For example, 1.25 at one digit gives trunc(12.5 + 0.5) / 10 = 1.3, and
// -1.25 gives trunc(-12.5 - 0.5) / 10 = -1.3.
double RoundDigits(double value, double digits)
{
    if (TCoreServices* core = Core())
        return core->RoundDigits(value, digits);
    const double p = std::pow(10.0, digits);
    const double r = value > 0 ? std::trunc(value * p + 0.5) / p : std::trunc(value * p - 0.5) / p;
    // A small negative value such as -0.004 at two digits gives trunc(-0.9) = -0, which is
    // returned as 0.0 instead.
    return r == 0 ? 0.0 : r;
}

double RoundedWeightedMean(const std::vector<std::pair<double, double>>& rows, double digits)
{
    TCoreServices* core = Core();
    // Debug mode 1 adds two decimals, but the count is clamped to 0..3 because the sums below are
    // kept in thousandths. For example, digits 2 in debug mode gives 4, which is clamped to 3.
    const int shown = std::clamp(static_cast<int>(digits) + (core && core->DebugMode() == 1 ? 2 : 0), 0, 3);
    long long sum = 0, area = 0;
    for (const auto& [a, v] : rows) {
        // A row that holds no number (or one past any area or figure a
        // building has): the mean cannot be formed.
        if (!(std::fabs(a) < 1e9) || !(std::fabs(v) < 1e9))
            return std::numeric_limits<double>::quiet_NaN();
        // Areas and figures become whole thousandths, so the sum holds millionths. A NaN fails the
        // comparison above, so it returns NaN as well.
        const long long weight = std::llround(a * 1000);
        sum += weight * std::llround(v * 1000);
        area += weight;
    }
    // Empty rows, or areas that add up to zero or less, give 0.
    if (area <= 0)
        return 0;
    // sum / area in thousandths; in units of the last decimal shown:
    const long long unit = area * static_cast<long long>(std::pow(10, 3 - shown));
    // Worked example with rows (1, 1.2) and (1, 1.3) at one digit. The sum is 1000·1200 +
    // 1000·1300 = 2,500,000 and the area is 2000. The unit is 2000·100 = 200,000, so q = 12 with
    // remainder 100,000.
    long long q = std::llabs(sum) / unit;
    // The remainder is twice 100,000, which reaches the unit, so q becomes 13 and the mean is 1.3.
    // Rounding is done on the magnitude, so halves go away from zero; the sign is put back below.
    if (2 * (std::llabs(sum) % unit) >= unit)
        ++q;
    const double r = static_cast<double>(sum < 0 ? -q : q) / std::pow(10.0, shown);
    return r == 0 ? 0.0 : r;
}

// The model list is owned here. The new object does not make itself current.
TCoreServices::TCoreServices(QObject* parent)
    : QObject(parent), m_models(std::make_unique<TModelList>())
{
}

TCoreServices::~TCoreServices()
{
    // The building is not owned; it is only forgotten.
    m_building = nullptr;
    // Only the current core clears the global, so destroying another core leaves the current one
    // in place.
    if (detail::g_currentCore == this)
        detail::g_currentCore = nullptr;
    // The models go last, after the global has been reset, so while they are destroyed Core() no
    // longer returns this object.
    m_models.reset();
}

double TCoreServices::RoundDigits(double value, double digits) const
{
    // Debug mode 1 shows two more decimals than asked.
    const double n = digits + (m_debugMode == 1 ? 2 : 0);
    const double p = std::pow(10.0, n);
    const double r = value > 0 ? std::trunc(value * p + 0.5) / p : std::trunc(value * p - 0.5) / p;
    return r == 0 ? 0.0 : r;   // no negative zero
}

void TCoreServices::Trace(const QString&, const QString&) const {}

// ---- Kinds table -------------------------------------------------------------

const TElementClass* TCoreServices::ClassOfImage(int imageIndex) const
{
    // A linear scan in which the first row with the image index wins. When no row matches, or the
    // matching row has no class, the base element class is returned.
    for (int i = 0; i < ElementTypeCount; ++i) {
        const TElementInfo& row = ElementInfo(static_cast<TElementType>(i));
        if (row.ImageIndex == imageIndex)
            return row.ElementClass ? row.ElementClass : &TElement::StaticClass();
    }
    return &TElement::StaticClass();
}

int TCoreServices::ElementImageIndex(const TElement* element, bool asLinked) const
{
    if (!element)
        return -1;
    const TElementInfo& row = ElementInfo(element->ElementType());
    return asLinked ? row.LinkedImageIndex : row.ImageIndex;
}

int TCoreServices::KindImageIndex(TElementType kind) const { return ElementInfo(kind).ImageIndex; }

const TElementClass* TCoreServices::KindClass(TElementType kind) const
{
    return ElementInfo(kind).ElementClass;
}

QString TCoreServices::ElementKeyword(const TElement* element) const
{
    // The table keeps keywords as Latin-1 bytes; the keyword is returned in ASCII upper case.
    return element ? UpperAscii(QString::fromLatin1(ElementInfo(element->ElementType()).Keyword))
                   : QString();
}

const TElementClass* TCoreServices::ClassOfKeyword(const QString& keyword) const
{
    return ElementClassOfKeyword(keyword);
}

bool TCoreServices::KindAllowed(TElementType kind) const
{
    // Families is a bit mask indexed by norm family. For example, family 2 allows the kind when
    // bit value 4 is set.
    return (ElementInfo(kind).Families >> NormFamily()) & 1;
}

// ---- Translation ------------------------------------------------------------------

QString TCoreServices::Translate(const QString& key, const QString& frenchDefault) const
{
    return TranslateThrough(m_translater, true, key, frenchDefault);
}

QString TCoreServices::TranslateKey(const QString& key, const QString& frenchDefault) const
{
    return TranslateThrough(m_translater, false, key, frenchDefault);
}

QString core_texts::Tr(const char* key, const QString& french)
{
    const TCoreServices* core = Core();
    return core ? core->Translate(QLatin1String(key), french) : french;
}

// ---- Notifications ------------------------------------------------------------------

void TCoreServices::ElementAdded(TElement* parent, TElement* element)
{
    // Each structural notification moves the calculation stamps first and emits refreshState last.
    // The main window therefore recomputes its menus after the other listeners have updated.
    CalculationInputsChanged();
    emit elementAdded(parent, element);
    emit refreshState();
}

void TCoreServices::ElementChanged(TElement* element)
{
    // The stamps are moved here. ElementValueChanged leaves them as the setter left them.
    CalculationInputsChanged();
    ElementValueChanged(element);
}

void TCoreServices::ElementValueChanged(TElement* element)
{
    if (!element)
        return;
    emit elementChanged(element);
    element->RefreshEditorCaption();
    // Editors are refreshed from the parent up to the root.
    for (TElement* a = element->Parent(); a; a = a->Parent())
        a->RefreshEditor();
    if (element->IsModel() && !element->Instances().isEmpty()) {
        const QList<TElement*> instances = element->Instances();
        // Ancestors shared by several instances are signalled once. For example, two instances
        // under one parent update that parent a single time.
        QList<TElement*> done;
        emit treeUpdateBegin();
        try {
            for (TElement* instance : instances) {
                for (TElement* e = instance; e; e = e->Parent()) {
                    // The walk continues upward, so each ancestor above a node already done is
                    // still checked and skipped.
                    if (done.contains(e))
                        continue;
                    done.append(e);
                    emit elementNodeChanged(e);
                    e->RefreshEditor();
                }
            }
        } catch (...) {
            emit treeUpdateEnd();
            throw;
        }
        emit treeUpdateEnd();
    }
    emit refreshState();
}

void TCoreServices::ElementRemoved(TElement* element)
{
    CalculationInputsChanged();
    emit elementRemoved(element);
    emit refreshState();
}

void TCoreServices::ModelAdded(TModelElement* entry)
{
    CalculationInputsChanged();
    emit modelAdded(entry);
    emit refreshState();
}

void TCoreServices::ModelRemoved(TModelElement* entry)
{
    CalculationInputsChanged();
    emit modelRemoved(entry);
    emit refreshState();
}

void TCoreServices::ModelsChanged()
{
    CalculationInputsChanged();
    emit modelsChanged();
    emit refreshState();
}

// ---- Calculation type -------------------------------------------------------------------

const IBuildingQueries* TCoreServices::BuildingQueries() const
{
    // nullptr when there is no building or the building does not implement the queries.
    return dynamic_cast<const IBuildingQueries*>(m_building);
}

int TCoreServices::NormFamilyOfType(int calcType)
{
    // A type outside the tables gives 0, and so does SIAVariantOfType.
    return calcType >= 0 && calcType < NormTypeCount ? NormFamilies[calcType] : 0;
}

int TCoreServices::SIAVariantOfType(int calcType)
{
    return calcType >= 0 && calcType < NormTypeCount ? SIAVariants[calcType] : 0;
}

int TCoreServices::CalcType() const
{
    const IBuildingQueries* building = BuildingQueries();
    if (!building)
        return 0;
    const int type = building->CalcType();
    // A type the building reports outside 0..6 is read as 0.
    return type >= 0 && type < 7 ? type : 0;
}

int TCoreServices::NormFamily() const { return NormFamilyOfType(CalcType()); }

int TCoreServices::SIAVariant() const { return SIAVariantOfType(CalcType()); }

QString TCoreServices::CalcTypeLabel() const
{
    const int type = CalcType();
    return type < m_calcTypeCaptions.size() ? m_calcTypeCaptions.at(type) : QString();
}

void TCoreServices::SetCalcType(int calcType)
{
    // The stamps move even without a building. The signal carries the family of the requested
    // type, not the type that CalcType then returns.
    CalculationInputsChanged();
    if (m_building) {
        const int index = m_building->PropertyIndex(QStringLiteral("NormForCalculus"));
        if (index >= 0)
            m_building->SetValue(index, Variant(calcType), false, true, true);
    }
    emit calcTypeChanged(NormFamilyOfType(calcType));
}

// ---- Guid registry ---------------------------------------------------------------------------

TElement* TCoreServices::RegisteredGuid(const QString& guid) const
{
    // Guids are upper-cased, so lookups ignore ASCII case. An empty guid never matches.
    return guid.isEmpty() ? nullptr : m_guids.value(UpperAscii(guid), nullptr);
}

void TCoreServices::RegisterGuid(const QString& guid, TElement* element)
{
    // Registering a guid again replaces the earlier element.
    if (!guid.isEmpty() && element)
        m_guids.insert(UpperAscii(guid), element);
}

void TCoreServices::UnregisterElement(TElement* element)
{
    if (!element || m_guids.isEmpty())
        return;
    const QString key = UpperAscii(element->Guid());
    auto it = m_guids.find(key);
    // The entry is erased only while it still points to this element, so an element whose guid
    // another element took over leaves that entry alone.
    if (it != m_guids.end() && it.value() == element)
        m_guids.erase(it);
}

// ---- Uncertainty store ---------------------------------------------------------------------------

void TCoreServices::ClearUncertainValues()
{
    // Clearing costs nothing per slot: the count is reset and the stamp moves on. When the stamp
    // wraps round to 0, which marks a free slot, it restarts at 1.
    m_uncertainCount = 0;
    if (++m_uncertainRun == 0) {
        // The stamp went round: every slot is made free once.
        for (TUncertainSlot& slot : m_uncertainSlots)
            slot.Run = 0;
        m_uncertainRun = 1;
    }
}

void TCoreServices::StoreUncertainValue(quint64 serial, int property, double value, bool later)
{
    // The later flag shares the key with the property index, so indexes must stay below bit 30.
    const int key = later ? property | kLaterBit : property;
    // Growth happens when one more entry would pass half the slots. For example, 256 slots hold
    // 128 entries, and the 129th grows the table to 512.
    if (2 * (static_cast<std::size_t>(m_uncertainCount) + 1) > m_uncertainSlots.size()) {
        // Twice the slots; the current run's draws move over.
        const std::size_t size = m_uncertainSlots.empty() ? 256 : 2 * m_uncertainSlots.size();
        std::vector<TUncertainSlot> grown(size);
        // The shift is 64 minus log2 of the size. For 256 slots it is 56, so the top 8 bits of the
        // hash give the home slot.
        int shift = 64;
        for (std::size_t n = size; n > 1; n >>= 1)
            --shift;
        for (const TUncertainSlot& old : m_uncertainSlots) {
            // Slots of earlier runs are dropped. Moved slots keep their stamp.
            if (old.Run != m_uncertainRun)
                continue;
            std::size_t i = UncertainSlotIndex(old.Serial, old.Property & ~kLaterBit, shift);
            // A free slot always turns up, because the grown table is less than half full.
            while (grown[i].Run != 0)
                i = (i + 1) & (size - 1);
            grown[i] = old;
        }
        // Fresh slots bear the stamp 0, which no run has.
        m_uncertainSlots = std::move(grown);
        m_uncertainShift = shift;
    }
    // One probe: the key's slot if the run has it (a run frees no slot, so
    // the first free one ends the search), else the first free one.
    const std::size_t mask = m_uncertainSlots.size() - 1;
    std::size_t i = UncertainSlotIndex(serial, property, m_uncertainShift);
    for (;; i = (i + 1) & mask) {
        TUncertainSlot& slot = m_uncertainSlots[i];
        if (slot.Run != m_uncertainRun)
            break;
        // The match ignores the later bit, so a worked-out value replaces its uniform in the same
        // slot.
        if (slot.Serial == serial && (slot.Property & ~kLaterBit) == property) {
            // Writing the key sets or clears the later bit to match the new value.
            slot.Property = key;
            slot.Value = value;
            return;
        }
    }
    m_uncertainSlots[i] = TUncertainSlot{serial, key, m_uncertainRun, value};
    ++m_uncertainCount;
}

void TCoreServices::SetUncertaintyMode(bool on)
{
    UncertainDrawsChanged(on);
    // Every mode change, on or off, empties the store. The results tree is reset only when the
    // mode is turned on.
    ClearUncertainValues();
    m_uncertaintyMode = on;
    if (on && m_building)
        m_building->ResetResultsTree();
}

bool TCoreServices::GetUncertainValue(quint64 serial, int property, double& value,
                                      bool& mustDraw) const
{
    // Both outputs are reset first. With the mode off, nothing is drawn.
    value = 0;
    mustDraw = false;
    if (!m_uncertaintyMode)
        return false;
    if (const TUncertainSlot* slot = FindUncertainSlot(serial, property)) {
        // A draw taken for later has no value yet; its element works it out.
        if (slot->Property & kLaterBit)
            return false;
        value = slot->Value;
        return true;
    }
    // No slot for the key: the caller must draw it with DrawUncertainValue.
    mustDraw = true;
    return false;
}

bool TCoreServices::DrawUncertainValueLater(quint64 serial, int property, int distribution)
{
    // A test's variate function cannot be split into a uniform and a value.
    if (m_variate)
        return false;
    // A kind the draw refuses takes no uniform (as RandomVariate): nothing to keep.
    if (distribution < 0 || distribution > 2)
        return true;
    // The uniform is taken now, so the position in the seeded sequence matches that of an
    // immediate draw.
    StoreUncertainValue(serial, property, RandomUniform(), true);
    return true;
}

double TCoreServices::WorkOutLaterValue(quint64 serial, int property, double value, int distribution,
                                        double spread, double uniform)
{
    const double drawn = RandomVariateFromUniform(distribution, value, spread, uniform);
    // Storing without the later flag clears the bit, so the key now holds a value.
    StoreUncertainValue(serial, property, drawn);
    return drawn;
}

void TCoreServices::DrawUncertainValue(quint64 serial, int property, double& value,
                                       int distribution, double spread)
{
    try {
        // A test's function, when installed, is used instead of RandomVariate.
        const double drawn =
            m_variate ? m_variate(distribution, value, spread) : RandomVariate(distribution, value, spread);
        value = drawn;
        // When the draw throws, nothing is stored, so the next read again reports mustDraw.
        StoreUncertainValue(serial, property, drawn);
    } catch (...) {
        // The undrawn value stays.
    }
}

// ---- Editors and warnings ---------------------------------------------------------------------------

IElementEditor* TCoreServices::CreateEditor(TElement* element) const
{
    // Without a factory there is no editor.
    return m_editorFactory ? m_editorFactory(element) : nullptr;
}

void TCoreServices::AddWarning(const QString& message)
{
    // The message is appended before the signal, so listeners already find it in Warnings().
    m_warnings.append(message);
    emit warningAdded(message);
}
