// The element: construction, identity, tree, trash, links, model binding and
// property cells. Block reading and writing: uElementBlock.cpp; tree services
// and checks: uElementTree.cpp; the virtual interface's base behaviour:
// uElementVirtual.cpp.
#include "uElement.h"

#include "uCodepage.h"
#include "uCoreServices.h"
#include "uImportMarks.h"
#include "uElemItem.h"
#include "uHelpers.h"
#include "uModels.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <utility>
#include <vector>

// ---- ASCII case -------------------------------------------------------------

QString LowerAscii(const QString& s)
{
    const QChar* text = s.constData();
    const qsizetype n = s.size();
    qsizetype first = 0;
    while (first < n && !(text[first] >= u'A' && text[first] <= u'Z'))
        ++first;
    if (first == n)
        return s;
    // The keys of the file lines come again and again: each is lowered once.
    constexpr qsizetype kLongestKept = 40;
    thread_local std::array<std::pair<QString, QString>, 256> kept;
    std::pair<QString, QString>* slot = nullptr;
    if (n <= kLongestKept) {
        slot = &kept[QuickTextHash(s) & (kept.size() - 1)];
        if (slot->first == s)
            return slot->second;
    }
    QString r = s;
    QChar* out = r.data();
    for (qsizetype i = first; i < n; ++i) {
        const char16_t u = out[i].unicode();
        if (u >= u'A' && u <= u'Z')
            out[i] = QChar(static_cast<char16_t>(u + 32));
    }
    if (slot)
        *slot = {s, r};
    return r;
}

QString UpperAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(static_cast<char16_t>(u - 32));
    }
    return r;
}

bool SameTextAscii(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// ---- Element classes and the kinds table --------------------------------------

bool TElementClass::InheritsFrom(const TElementClass* other) const
{
    for (const TElementClass* c = this; c; c = c->Parent)
        if (c == other)
            return true;
    return false;
}

namespace calculation_inputs_detail {
std::atomic<quint64> g_calculationInputs{1};
std::atomic<quint64> g_sharedInputs{1};
std::atomic<quint64> g_enteredInputs{1};
std::atomic<quint64> g_resultsResets{1};
std::atomic<bool> g_uncertainRunsOn{false};
}  // namespace calculation_inputs_detail

namespace {
using namespace calculation_inputs_detail;
std::atomic<quint64> g_uncertainReads{0};
// Counted by the calculating thread only: a plain increment, no locked one.
void CountUncertainRead()
{
    g_uncertainReads.store(g_uncertainReads.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
const void* g_resetRoot = nullptr;
quint64 g_resetStamp = 0;
}  // namespace

void CalculationInputsChanged()
{
    g_calculationInputs.fetch_add(1, std::memory_order_relaxed);
    g_sharedInputs.fetch_add(1, std::memory_order_relaxed);
    g_enteredInputs.fetch_add(1, std::memory_order_relaxed);
}
void UncertainDrawsChanged(bool runsOn)
{
    g_uncertainRunsOn.store(runsOn, std::memory_order_relaxed);
    g_calculationInputs.fetch_add(1, std::memory_order_relaxed);
    g_sharedInputs.fetch_add(1, std::memory_order_relaxed);
}

namespace {
// The heated zone to which a change of the element's values is confined: the
// element is a surface or an item in the zone's own tree, neither a model nor
// one with instances, and nothing on its way up to the zone is linked or
// linked to (a surface against another zone is read by that zone, or by the
// zones around an unheated one through its temperature). nullptr when the
// change may reach further.
//
// Such a change moves only the zone's own stamp, not SharedInputsStamp: the
// calculation models of the other heated zones are kept. That holds only
// while nothing outside this zone reads an unlinked surface or item of it:
// no other zone's terms, no figure of the building or of an unheated zone
// that a zone's model reads. The unheated zones read only the surfaces
// linked to them, and a heated zone reads its own tree and the surfaces that
// lie against it. A new reading from outside the zone must go through a link
// (Link, Referrers), or the element must be left out here; the check of the
// kept models (SetZoneFlatModelVerification, on in the tests and in debug
// builds) stops at the first model that such a reading leaves stale.
TElement* ConfiningHeatedZone(TElement* element)
{
    if (element->IsModel() || !element->Instances().isEmpty())
        return nullptr;
    for (TElement* e = element; e; e = e->Parent()) {
        const TElementType type = e->ElementType();
        if (IsZoneType(type))
            return e != element && type == eltElemZoneHeated && !e->IsModel() ? e : nullptr;
        if (!(IsEnvelopeType(type) || IsItemType(type)) || e->Link() || !e->Referrers().isEmpty())
            return nullptr;
    }
    return nullptr;
}
}  // namespace

void TElement::InputsChanged()
{
    TElement* zone = ConfiningHeatedZone(this);
    if (!zone) {
        CalculationInputsChanged();
        return;
    }
    const quint64 stamp = g_calculationInputs.fetch_add(1, std::memory_order_relaxed) + 1;
    g_enteredInputs.fetch_add(1, std::memory_order_relaxed);
    zone->m_zoneInputs = stamp;
    // The zone's child holding the element: its subtree changed.
    TElement* top = this;
    while (top->m_parent != zone)
        top = top->m_parent;
    top->m_zoneInputs = stamp;
}
quint64 UncertainReadCount() { return g_uncertainReads.load(std::memory_order_relaxed); }

void NoteResultsReset(const void* root)
{
    g_resetRoot = root;
    g_resetStamp = CalculationInputsStamp();
}

bool ResultsResetSinceLastChange(const void* root)
{
    return root && g_resetRoot == root && g_resetStamp == CalculationInputsStamp();
}

namespace {

struct KindRow {
    int image;
    int linked;
    const char* keyword;
    unsigned char families;
};

constexpr KindRow kKindRows[ElementTypeCount] = {
    {-1, -1, "", 0},                   // 0  TElement
    {1, 1, "building", 15},            // 1  TElemBuilding
    {-1, -1, "", 0},                   // 2  TElemZone
    {2, 2, "ZHABIT", 15},              // 3  TElemZoneHeated
    {3, 3, "ZCOMBLE", 7},              // 4  TElemZoneRoof
    {4, 4, "ZSERRE", 7},               // 5  TElemZoneSerre
    {5, 5, "ZNONCH", 7},               // 6  TElemZoneNotHeated
    {6, 6, "ZDBLP", 7},                // 7  TElemZoneDblSkin
    {7, 7, "ZCAVE", 7},                // 8  TElemZoneBassment
    {-1, -1, "", 0},                   // 9  TElemZoneOther
    {-1, -1, "", 0},                   // 10 TElemEnveloppe
    {11, 12, "ENVELOPPE_ROOF", 15},    // 11 TElemEnvRoof
    {15, 16, "ENVELOPPE_WALL", 15},    // 12 TElemEnvWalls
    {13, 14, "ENVELOPPE_FLOOR", 15},   // 13 TElemEnvFloor
    {-1, -1, "SYSTEM", 0},             // 14 TElemSystem
    {8, 8, "COLLECTOR", 15},           // 15 TElemSolarCaptor
    {9, 10, "STOCK", 7},               // 16 TElemSolarStock
    {25, 26, "DHW", 8},                // 17 TElemSysHotWater
    {27, 28, "HVAC", 8},               // 18 TElemSysHVAC
    {29, 29, "PVS", 8},                // 19 TElemSysPhotoV
    {30, 30, "WINDGEN", 8},            // 20 TElemSysWind
    {31, 31, "CHP", 8},                // 21 TElemSysCHP
    {-1, -1, "", 15},                  // 22 TElemItem
    {17, 17, "WINDOW", 15},            // 23 TElemItemWindow
    {18, 18, "WALL", 15},              // 24 TElemItemPartSurf
    {19, 19, "RB_CASE", 15},           // 25 TElemItemStoreBox
    {20, 20, "TRANS", 7},              // 26 TElemItemIsolatedWall
    {21, 21, "WCOLL", 7},              // 27 TElemItemWinColl
    {22, 22, "DOOR", 15},              // 28 TElemItemDoor
    {23, 23, "THERMLIN", 15},          // 29 TElemItemThermLin
    {24, 24, "THERMPT", 15},           // 30 TElemItemThermPt
};

std::array<TElementInfo, ElementTypeCount>& KindsTable()
{
    static std::array<TElementInfo, ElementTypeCount> table = [] {
        std::array<TElementInfo, ElementTypeCount> t{};
        for (int i = 0; i < ElementTypeCount; ++i)
            t[i] = TElementInfo{nullptr, kKindRows[i].image, kKindRows[i].linked,
                                kKindRows[i].keyword, kKindRows[i].families};
        t[eltElement].ElementClass = &TElement::StaticClass();
        t[eltElemSystem].ElementClass = &TElemSystem::StaticClass();
        t[eltElemItem].ElementClass = &TElemItem::StaticClass();
        return t;
    }();
    return table;
}

quint64 g_nextSerial = 0;
TElement::ItalianULimitFunction g_italianULimit = nullptr;

} // namespace

const TElementInfo& ElementInfo(TElementType type)
{
    const int i = (type >= 0 && type < ElementTypeCount) ? static_cast<int>(type) : 0;
    return KindsTable()[static_cast<std::size_t>(i)];
}

const TElementClass* SetKindClass(TElementType type, const TElementClass* cls)
{
    if (type < 0 || type >= ElementTypeCount)
        return nullptr;
    auto& row = KindsTable()[static_cast<std::size_t>(type)];
    return std::exchange(row.ElementClass, cls);
}

const TElementClass* RegisterElementClass(const TElementClass* cls)
{
    return cls ? SetKindClass(cls->Type, cls) : nullptr;
}

const TElementClass* ElementClassOfKeyword(const QString& keyword)
{
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
    for (const TElementInfo& row : KindsTable()) {
        const QLatin1String rowKeyword(row.Keyword);
        if (rowKeyword.size() != keyword.size())
            continue;
        qsizetype i = 0;
        while (i < keyword.size() && lower(rowKeyword[i].unicode()) == lower(keyword[i].unicode()))
            ++i;
        if (i == keyword.size())
            return row.ElementClass;
    }
    return nullptr;
}

QString UnknownElementMessage(const QString& keyword)
{
    // The pattern is translated first, then filled: the keyword comes from
    // the file and is never part of a dictionary text.
    QString text = TElement::TranslateText(QStringLiteral("unkElement"),
                                           QStringLiteral(u"Elément «\u00a0%s\u00a0» inconnu"));
    return text.replace(QStringLiteral("%s"), keyword);
}

// ---- Property tables ----------------------------------------------------------

TPropertyTable::TPropertyTable(const TPropertyTable* parent, const TPropertyDef* defs,
                               std::size_t count)
{
    if (parent) {
        m_items = parent->m_items;
        m_index = parent->m_index;
    }
    m_firstOwn = static_cast<int>(m_items.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TPropertyDef& d = defs[i];
        TPropertyInfo info;
        info.Key = QString::fromUtf8(d.Key);
        info.Kind = d.Kind;
        info.NormSet = d.NormSet;
        info.Uncertainty = d.Uncertainty;
        info.Spread = d.Spread;
        const QString text = QString::fromUtf8(d.DefaultText ? d.DefaultText : "");
        switch (d.Kind) {
        case pkText: info.Default = Variant(text); break;
        case pkInt: info.Default = Variant(text.trimmed().toInt()); break;
        case pkReal: info.Default = Variant(text.trimmed().toDouble()); break;
        case pkRealList: info.Default = CommaTextToFloatArray(text); break;
        case pkIntList: info.Default = CommaTextToIntArray(text); break;
        case pkTextList: info.Default = CommaTextToTextArray(text); break;
        }
        const QString lower = LowerAscii(info.Key);
        if (!m_index.contains(lower))
            m_index.insert(lower, static_cast<int>(m_items.size()));
        m_items.push_back(std::move(info));
    }
    for (const TPropertyInfo& info : m_items)
        m_uncertainty.push_back(info.Uncertainty);
}

int TPropertyTable::IndexOf(const QString& key) const
{
    return m_index.value(LowerAscii(key), -1);
}

// ---- Class of the base ----------------------------------------------------------

const TElementClass& TElement::StaticClass()
{
    static const TElementClass cls{"TElement", eltElement, nullptr,
                                   []() -> TElement* { return new TElement(); }};
    return cls;
}

const TPropertyTable& TElement::StaticProperties()
{
    static const TPropertyTable table(nullptr, nullptr, 0);
    return table;
}

const TPropertyTable& TElement::Properties() const
{
    return StaticProperties();
}

void TElement::SetItalianULimitFunction(ItalianULimitFunction f)
{
    g_italianULimit = f;
}

double TElement::ItalianULimit()
{
    return g_italianULimit ? g_italianULimit(this) : -1.0;
}

// ---- Construction and destruction ----------------------------------------------

TElement::TElement() : m_serial(++g_nextSerial), m_order(m_serial) {}

namespace {
// Runs the building steps of a new element; an element that fails while being
// built is freed (it leaves its parent and its model) and the error passed on.
template <class F> TElement* Build(TElement* e, F&& steps)
{
    try {
        steps(e);
    } catch (...) {
        delete e;
        throw;
    }
    return e;
}

void NotifyAdded(TElement* parent, TElement* e)
{
    if (TCoreServices* core = Core())
        core->ElementAdded(parent, e);
}
} // namespace

TElement* TElement::Create(const TElementClass& cls, TElement* parent, const QString& name)
{
    CalculationInputsChanged();
    TElement* e = Build(cls.Make(), [&](TElement* x) {
        x->InitInstance(parent);
        x->m_guid = NewGuidText();
        x->InitProperties(false);
        x->InitData(false);
        x->m_name = ElementNameText(name);
    });
    NotifyAdded(parent, e);
    return e;
}

TElement* TElement::CreateNew(const TElementClass& cls, TElement* parent)
{
    CalculationInputsChanged();
    TElement* e = Build(cls.Make(), [&](TElement* x) {
        x->InitInstance(parent);
        x->m_guid = NewGuidText();
        x->InitProperties(false);
        x->InitData(false);
        x->m_name = x->Root()->UniqueName(x->DefaultName());
    });
    NotifyAdded(parent, e);
    return e;
}

TElement* TElement::CreateModel(const TElementClass& cls, const QString& name)
{
    CalculationInputsChanged();
    return Build(cls.Make(), [&](TElement* x) {
        x->InitInstance(nullptr);
        x->m_isModel = true;
        x->InitProperties(false);
        x->InitData(false);
        x->m_guid = NewGuidText();
        const QString given = ElementNameText(name);
        x->m_name = given.isEmpty() ? ElementNameText(x->DefaultName()) : x->UniqueName(given);
    });
}

TElement* TElement::CreateModelFrom(const TElement* element)
{
    if (!element)
        return nullptr;
    return Build(CreateModel(element->ElementClass(), QString()), [&](TElement* x) {
        element->CopyPropertiesTo(x);
        element->CopyDataTo(x);
    });
}

TElement* TElement::CreateFromModel(TElement* parent, TElement* model, const QString& name)
{
    CalculationInputsChanged();
    if (!model)
        return nullptr;
    TElement* e = Build(model->ElementClass().Make(), [&](TElement* x) {
        x->InitInstance(parent);
        const bool bind = x->AcceptsModel(model);
        if (bind) {
            x->m_model = model;
            model->m_instances.append(x);
        }
        x->InitProperties(bind);
        x->InitData(bind);
        x->m_guid = NewGuidText();
        const QString given = ElementNameText(name);
        x->m_name = x->Root()->UniqueName(given.isEmpty() ? x->DefaultName() : given);
        if (bind)
            x->AfterModelLink();
    });
    NotifyAdded(parent, e);
    return e;
}

TElement::~TElement()
{
    CalculationInputsChanged();
    if (IElementEditor* editor = std::exchange(m_editor, nullptr))
        editor->ElementDestroyed();

    // The subtree: the lists are emptied first so that the children find
    // nothing to leave.
    const QList<TElement*> children = std::exchange(m_children, {});
    const QList<TElement*> trash = std::exchange(m_trash, {});
    for (TElement* c : children) {
        c->m_parent = nullptr;
        delete c;
    }
    for (TElement* c : trash) {
        c->m_parent = nullptr;
        delete c;
    }

    // Links both ways.
    if (m_link) {
        m_link->m_referrers.removeAll(this);
        m_link = nullptr;
    }
    for (TElement* r : std::exchange(m_referrers, {}))
        if (r->m_link == this)
            r->m_link = nullptr;
    // The link a trash cut, both ways: nothing waits for a freed element.
    ForgetLinkToRestore();
    for (TElement* r : std::exchange(m_waitingForRestore, {}))
        if (r->m_linkToRestore == this)
            r->m_linkToRestore = nullptr;

    // Model binding both ways: instances of a freed model keep its values.
    if (m_model) {
        m_model->m_instances.removeAll(this);
        m_model = nullptr;
    }
    for (TElement* inst : std::exchange(m_instances, {}))
        if (inst->m_model == this)
            inst->DropModelKeepingValues();

    if (TCoreServices* core = Core()) {
        core->UnregisterElement(this);
        if (core->Building() == this)
            core->SetBuilding(nullptr);
    }
    RemoveFromParentLists();
}

void TElement::DropModelKeepingValues()
{
    CalculationInputsChanged();
    TElement* model = std::exchange(m_model, nullptr);
    if (!model)
        return;
    const std::size_t n = std::min(m_props.size(), model->m_props.size());
    for (std::size_t i = 0; i < m_props.size(); ++i) {
        TDrelProperty& cell = m_props[i];
        if (!cell.Inherited)
            continue;
        cell.Inherited = false;
        cell.Value = i < n ? model->EffectiveValue(static_cast<int>(i)) : Variant::Null();
    }
    m_modified = true;
}

void TElement::RemoveFromParentLists()
{
    CalculationInputsChanged();
    if (m_parent) {
        m_parent->m_children.removeAll(this);
        m_parent->m_trash.removeAll(this);
    }
}

void TElement::InitInstance(TElement* parent)
{
    CalculationInputsChanged();
    m_model = nullptr;
    m_guid.clear();
    m_referrers.clear();
    m_instances.clear();
    m_link = nullptr;
    m_isModel = false;
    m_children.clear();
    m_trash.clear();
    m_parent = parent;
    m_name.clear();
    m_modified = false;
    m_editor = nullptr;
    if (parent) {
        parent->m_children.append(this);
        parent->m_modified = true;
    }
    ResetResult();
}

void TElement::SetGuid(const QString& guid)
{
    TCoreServices* core = Core();
    const bool registered = core && !m_guid.isEmpty() && core->RegisteredGuid(m_guid) == this;
    if (registered)
        core->UnregisterElement(this);
    m_guid = guid;
    if (registered && !guid.isEmpty())
        core->RegisterGuid(guid, this);
}

// ---- Navigation ------------------------------------------------------------------

TElement* TElement::Zone()
{
    for (TElement* e = this; e; e = e->m_parent)
        if (IsZoneType(e->ElementType()))
            return e;
    return nullptr;
}

bool TElement::ContainsElement(const TElement* e) const
{
    for (const TElement* x = e; x; x = x->m_parent) {
        if (x == this)
            return true;
        if (x->m_parent && !x->m_parent->m_children.contains(x))
            return false;   // x lies in a trash
    }
    return false;
}

bool TElement::IsWithin(const TElement* e) const
{
    for (const TElement* x = this; x; x = x->m_parent)
        if (x == e)
            return true;
    return false;
}

bool TElement::InTrash() const
{
    return m_parent && m_parent->m_trash.contains(this);
}

bool TElement::WithinTrash() const { return TrashedAncestor() != nullptr; }

const TElement* TElement::TrashedAncestor() const
{
    for (const TElement* e = this; e; e = e->m_parent)
        if (e->InTrash())
            return e;
    return nullptr;
}

// ---- Naming ----------------------------------------------------------------------

void TElement::Rename(const QString& name)
{
    CalculationInputsChanged();
    m_modified = true;
    // The name as the element bears it (see ElementNameText): the name the
    // file keeps, without blanks at its ends, so that two names that differ
    // only there cannot become one name (and one link target) in the file.
    m_name = ElementNameText(name);
    if (TCoreServices* core = Core())
        core->ElementChanged(this);
}

namespace {
// The numbers that the names of the wanted base bear among e and the
// elements below it (children, then trash).
void CollectNameIndexes(const TElement* e, const TNameIdentity& wanted, QList<int>& indexes)
{
    const TNameIdentity name(e->Name());
    if (name.SameBase(wanted))
        indexes.append(name.Index());
    for (const TElement* c : e->Children())
        CollectNameIndexes(c, wanted, indexes);
    for (const TElement* c : e->TrashList())
        CollectNameIndexes(c, wanted, indexes);
}
} // namespace

QString TElement::UniqueName(const QString& name) const
{
    return UniqueNameAmong({this}, name);
}

QString TElement::UniqueNameAmong(const QList<const TElement*>& subtrees, const QString& name)
{
    const TNameIdentity wanted(name);
    QList<int> taken;
    for (const TElement* subtree : subtrees)
        if (subtree)
            CollectNameIndexes(subtree, wanted, taken);
    // One past the highest number taken from the wanted one on.
    qint64 index = wanted.Index();
    for (int i : std::as_const(taken))
        if (i >= index)
            index = qint64(i) + 1;
    if (index > std::numeric_limits<int>::max()) {
        // The highest number a name can bear is taken: the lowest free one
        // from the wanted one on, else from 1 (there are fewer names than
        // numbers).
        std::sort(taken.begin(), taken.end());
        const auto lowestFree = [&](qint64 from) {
            for (int i : std::as_const(taken))
                if (i == from)
                    ++from;
            return from;
        };
        index = lowestFree(wanted.Index());
        if (index > std::numeric_limits<int>::max())
            index = lowestFree(1);
    }
    return index == 0 ? wanted.Base() : wanted.Base() + QLatin1Char('.') + QString::number(index);
}

void TElement::UniqueModelName(QString& name)
{
    if (TCoreServices* core = Core())
        core->Models().RenameUnique(this, name);
}

QString TElement::TranslateText(const QString& key, const QString& frenchDefault)
{
    TCoreServices* core = Core();
    return core ? core->Translate(key, frenchDefault) : frenchDefault;
}

// ---- Modified flag and results ---------------------------------------------------

void TElement::Changed()
{
    m_modified = true;
    if (TCoreServices* core = Core())
        core->ElementChanged(this);
}

bool TElement::IsTreeModified() const
{
    if (m_modified)
        return true;
    for (const TElement* c : m_children)
        if (c->IsTreeModified())
            return true;
    for (const TElement* c : m_trash)
        if (c->IsTreeModified())
            return true;
    return false;
}

void TElement::ClearModifiedTree()
{
    m_modified = false;
    for (TElement* c : m_children)
        c->ClearModifiedTree();
    for (TElement* c : m_trash)
        c->ClearModifiedTree();
}

void TElement::ResetResultsTree()
{
    // Every kept result holds with the reset count it was worked out at: one
    // step forgets them all, without a walk over the tree.
    if (!m_parent)
        NoteResultsReset(this);
    g_resultsResets.fetch_add(1, std::memory_order_relaxed);
    ResetResult();
}

// ---- Editor ------------------------------------------------------------------------

void TElement::OpenEditor()
{
    if (m_editor) {
        m_editor->BringToFront();
        return;
    }
    if (TCoreServices* core = Core())
        m_editor = core->CreateEditor(this);
}

void TElement::CloseEditors()
{
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->CloseEditors();
    if (IElementEditor* editor = std::exchange(m_editor, nullptr))
        editor->CloseEditor();
}

// ---- Trash and deletion -------------------------------------------------------------

void TElement::MoveToTrash()
{
    CalculationInputsChanged();
    if (!m_parent || !m_parent->m_children.contains(this))
        return;
    CloseEditors();
    m_parent->m_children.removeOne(this);
    m_parent->m_trash.append(this);
    m_parent->m_modified = true;
    // The links between the subtree and the rest of the tree are cut; each
    // element whose link is cut waits for its target to be back.
    CutOutsideLinks(this);
    AfterTrash();
    if (TCoreServices* core = Core())
        core->ElementRemoved(this);
}

void TElement::RestoreFromTrash()
{
    CalculationInputsChanged();
    if (!m_parent || !m_parent->m_trash.contains(this))
        return;
    m_parent->m_trash.removeOne(this);
    // Back at its place among its siblings: children are added at the end
    // and never moved, so they stand in the order they were made in (or
    // that their file gave them).
    QList<TElement*>& siblings = m_parent->m_children;
    qsizetype at = siblings.size();
    while (at > 0 && siblings.at(at - 1)->m_order > m_order)
        --at;
    siblings.insert(at, this);
    m_parent->m_modified = true;
    if (m_parent->m_editor)
        m_parent->m_editor->AddChildItem(this);
    RestoreLinks();
    AfterRestore();
    NotifyAdded(m_parent, this);
}

void TElement::Delete()
{
    CalculationInputsChanged();
    if (!m_parent || !m_parent->m_children.contains(this))
        return;
    CloseEditors();
    m_parent->m_children.removeOne(this);
    m_parent->m_modified = true;
    CutOutsideLinks(this);
    if (TCoreServices* core = Core())
        core->ElementRemoved(this);
    if (m_model) {
        m_model->m_instances.removeAll(this);
        m_model = nullptr;
    }
    ReleaseWaitingForGood();
    delete this;   // nothing waits any more for the subtree
}

void TElement::DeleteFromTrash()
{
    CalculationInputsChanged();
    if (!m_parent || !m_parent->m_trash.contains(this))
        return;
    CloseEditors();
    m_parent->m_trash.removeOne(this);
    m_parent->m_modified = true;
    if (TCoreServices* core = Core())
        core->ElementRemoved(this);
    if (m_model) {
        m_model->m_instances.removeAll(this);
        m_model = nullptr;
    }
    ReleaseWaitingForGood();
    delete this;   // nothing waits any more for the subtree
}

qsizetype TElement::SiblingPlace() const
{
    if (!m_parent)
        return 0;
    qsizetype place = 0;
    for (const QList<TElement*>* list : {&m_parent->m_children, &m_parent->m_trash})
        for (const TElement* sibling : *list)
            if (sibling->m_order < m_order)
                ++place;
    return place;
}

void TElement::OrderSiblingsByPlacesRead()
{
    // The elements of the trash with the place the file gave them, in order
    // of their places (an older file gives none: after the children).
    QList<std::pair<qint64, TElement*>> placed;
    for (TElement* c : std::as_const(m_trash)) {
        const qint64 place = c->m_linksRead ? std::exchange(c->m_linksRead->Place, -1) : -1;
        placed.append({place < 0 ? std::numeric_limits<qint64>::max() : place, c});
    }
    if (placed.isEmpty())
        return;
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<TElement*> order = m_children;
    for (const auto& [place, c] : std::as_const(placed))
        order.insert(std::min<qint64>(place, order.size()), c);
    for (TElement* e : std::as_const(order))
        e->m_order = ++g_nextSerial;
}

// ---- Links ------------------------------------------------------------------------------

namespace {
// The place of an element in its tree: its index and its ancestors' among
// their parents' children (the trash after them), root first. Tree order is
// the order of these places.
std::vector<qsizetype> TreePlace(const TElement* e)
{
    std::vector<qsizetype> place;
    for (; e->Parent(); e = e->Parent()) {
        const TElement* parent = e->Parent();
        qsizetype i = parent->Children().indexOf(e);
        if (i < 0)
            i = parent->Children().size() + parent->TrashList().indexOf(e);
        place.push_back(i);
    }
    std::reverse(place.begin(), place.end());
    return place;
}
} // namespace

TElement* TElement::SetLink(TElement* element)
{
    CalculationInputsChanged();
    // A link set replaces the one a trash cut.
    ForgetLinkToRestore();
    if (m_link) {
        TElement* old = std::exchange(m_link, nullptr);
        old->m_referrers.removeAll(this);
        old->RefreshEditor();
    }
    m_link = element;
    if (element) {
        // The referrers stay in tree order, the order a project read from its
        // file links them in: a zone sums what they give in the same order,
        // to the last bit, before and after a save.
        const std::vector<qsizetype> place = TreePlace(this);
        qsizetype at = element->m_referrers.size();
        while (at > 0 && TreePlace(element->m_referrers.at(at - 1)) > place)
            --at;
        element->m_referrers.insert(at, this);
        element->RefreshEditor();
    }
    return element;
}

void TElement::ForgetLinkToRestore()
{
    m_inheritedForRestore.clear();
    if (TElement* target = std::exchange(m_linkToRestore, nullptr))
        target->m_waitingForRestore.removeAll(this);
}

void TElement::CutLinkToRestore(TElement* target)
{
    QList<int> inherited;
    if (m_model)
        for (int i = 0; i < PropertyCount(); ++i)
            if (Cell(i).Inherited)
                inherited.append(i);
    SetLink(nullptr);
    KeepLinkToRestore(target);
    // The fitting of the values to the missing link made these own.
    for (int i : std::as_const(inherited))
        if (!Cell(i).Inherited)
            m_inheritedForRestore.append(i);
}

void TElement::RelinkRestored(TElement* target)
{
    const QList<int> cells = m_inheritedForRestore;
    SetLink(target);
    if (!m_model)
        return;
    for (int i : cells)
        if (i < PropertyCount() && !Cell(i).Inherited && Cell(i).Value == m_model->EffectiveValue(i))
            SetValue(i, Variant::Null(), true, false, false);
}

void TElement::NoteCellsMadeOwnForRestore()
{
    if (!m_linkToRestore || !m_model)
        return;
    // The cells were all set to inherit before the model's link was fitted.
    m_inheritedForRestore.clear();
    for (int i = 0; i < PropertyCount(); ++i)
        if (!Cell(i).Inherited)
            m_inheritedForRestore.append(i);
}

namespace {
void CollectWaitingOutside(const TElement* root, const TElement* element, QList<TElement*>& waiting)
{
    for (TElement* w : element->WaitingForRestore())
        if (!w->IsWithin(const_cast<TElement*>(root)) && !waiting.contains(w))
            waiting.append(w);
    for (const QList<TElement*>* list : {&element->Children(), &element->TrashList()})
        for (const TElement* c : *list)
            CollectWaitingOutside(root, c, waiting);
}
} // namespace

QList<TElement*> TElement::WaitingOutside() const
{
    QList<TElement*> waiting;
    CollectWaitingOutside(this, this, waiting);
    return waiting;
}

void TElement::ReleaseWaitingForGood()
{
    for (TElement* w : WaitingOutside())
        w->LinkToRestoreGone();
}

void TElement::LinkToRestoreGone()
{
    // The cut made these cells own only for want of the link: without it
    // for good, they are the model's again.
    const QList<int> cells = m_inheritedForRestore;
    ForgetLinkToRestore();
    if (m_model)
        for (int i : cells)
            if (i < PropertyCount() && !Cell(i).Inherited)
                SetValue(i, Variant::Null(), true, true, false);
    Changed();
}

void TElement::KeepLinkToRestore(TElement* target)
{
    ForgetLinkToRestore();
    if (!target)
        return;
    m_linkToRestore = target;
    target->m_waitingForRestore.append(this);
}

TElement* TElement::LinkSearchRoot()
{
    if (!m_isModel)
        return Root();
    TCoreServices* core = Core();
    return core ? core->Building() : nullptr;
}

TElement* TElement::SetLinkByName(const QString& name)
{
    // An empty name stands for no link (it would match an unnamed element).
    TElement* root = name.trimmed().isEmpty() ? nullptr : LinkSearchRoot();
    return SetLink(root ? FindLinkNamed(root, name) : nullptr);
}

TElement* TElement::FindLinkNamed(TElement* root, const QString& name)
{
    // The building is never a link: a building that bears a zone's name
    // leaves the zone's surfaces linked to the zone.
    if (root->ElementType() != eltElemBuilding)
        return root->FindByName(name, false);
    for (TElement* c : root->Children())
        if (TElement* found = c->FindByName(name, false))
            return found;
    return nullptr;
}

bool TElement::AcceptsLinkNamed(const TElement* element) const { return CanLinkTo(element); }

bool TElement::AcceptsLinkToRestore(const TElement*) const { return false; }

void TElement::CutOutsideLinks(const TElement* subtreeRoot)
{
    const QList<TElement*> referrers = m_referrers;
    for (TElement* r : referrers)
        if (!subtreeRoot->ContainsElement(r))
            r->CutLinkToRestore(this);
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->CutOutsideLinks(subtreeRoot);
    if (TElement* target = m_link; target && !subtreeRoot->ContainsElement(target))
        CutLinkToRestore(target);
}

void TElement::RestoreLinks()
{
    // The elements of the subtree that wait for a target back in the tree,
    // and the elements in the tree that wait for one of the subtree.
    if (TElement* target = m_linkToRestore; target && !m_link && !target->WithinTrash()) {
        if (target != this && AcceptsLinkNamed(target))
            RelinkRestored(target);
        else
            ForgetLinkToRestore();   // it can no longer link there
    }
    const QList<TElement*> waiting = m_waitingForRestore;
    for (TElement* r : waiting)
        if (!r->m_link && !r->WithinTrash()) {
            if (r != this && r->AcceptsLinkNamed(this))
                r->RelinkRestored(this);
            else
                r->ForgetLinkToRestore();
        }
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->RestoreLinks();
}

// ---- Models ------------------------------------------------------------------------------

bool TElement::AcceptsModel(const TElement* model) const
{
    // A model never has a model: its block could not carry one.
    return model && model->m_isModel && !m_isModel && &model->ElementClass() == &ElementClass();
}

bool TElement::AttachToModel(TElement* model)
{
    CalculationInputsChanged();
    if (!AcceptsModel(model))
        return false;
    if (m_model)
        m_model->m_instances.removeAll(this);
    m_model = model;
    model->m_instances.append(this);
    InitProperties(true);
    InitData(true);
    // The model gives the construction or glazing the import could not.
    DropImportChecks(ikConstruction);
    DropImportChecks(ikGlass);
    AfterModelLink();
    NoteCellsMadeOwnForRestore();
    RefreshEditor();
    return true;
}

void TElement::DetachFromModel()
{
    CalculationInputsChanged();
    if (!m_model)
        return;
    CopyPropertiesTo(this);
    CopyDataTo(this);
    m_model->m_instances.removeAll(this);
    // A kind may copy a part of its values only: whatever is still marked
    // inherited takes the model's value, as when a model is freed.
    DropModelKeepingValues();
    m_inheritedForRestore.clear();   // nothing to inherit any more
    Changed();
    RefreshEditor();
}

void TElement::ReattachToModel()
{
    if (!m_model)
        return;
    InitProperties(true);
    InitData(true);
    AfterModelLink();
    NoteCellsMadeOwnForRestore();
    Changed();
    RefreshEditor();
}

void TElement::DetachAllInstances()
{
    CalculationInputsChanged();
    while (!m_instances.isEmpty()) {
        TElement* first = m_instances.first();
        first->DetachFromModel();
        // An override that kept the binding must not loop forever.
        if (!m_instances.isEmpty() && m_instances.first() == first) {
            m_instances.removeFirst();
            first->DropModelKeepingValues();
        }
    }
}

// ---- Property cells ----------------------------------------------------------------------

void TElement::InitProperties(bool inherit)
{
    CalculationInputsChanged();
    const TPropertyTable& table = Properties();
    m_table = &table;
    m_props.assign(static_cast<std::size_t>(table.Count()), TDrelProperty{});
    for (int i = 0; i < table.Count(); ++i) {
        const TPropertyInfo& info = table.At(i);
        TDrelProperty& cell = m_props[static_cast<std::size_t>(i)];
        cell.Value = info.Default;
        cell.Inherited = inherit;
        cell.Kind = info.Kind;
    }
}

void TElement::InitProperty(int index, const Variant& defaultValue, bool inherit)
{
    CalculationInputsChanged();
    if (index < 0 || index >= PropertyCount())
        return;
    TDrelProperty& cell = Cell(index);
    cell.Kind = PropertyInfo(index).Kind;
    Variant v = defaultValue;
    if (!v.isArray()) {
        switch (cell.Kind) {
        case pkRealList: v = CommaTextToFloatArray(defaultValue.toText()); break;
        case pkIntList: v = CommaTextToIntArray(defaultValue.toText()); break;
        case pkTextList: v = CommaTextToTextArray(defaultValue.toText()); break;
        default: break;
        }
    }
    cell.Value = v;
    cell.Inherited = inherit;
}

namespace {
inline bool InRange(int index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}
} // namespace

Variant TElement::EffectiveValue(int index) const
{
    const TElement* e = this;
    // A model chain is short; it never loops because models have no model.
    for (int guard = 0; guard < 64; ++guard) {
        if (!InRange(index, e->m_props.size()))
            return Variant::Null();
        const TDrelProperty& cell = e->m_props[static_cast<std::size_t>(index)];
        if (e->m_model && cell.Inherited) {
            e = e->m_model;
            continue;
        }
        return cell.Value;
    }
    return Variant::Null();
}

double TElement::GetFloat(int index, double fallback) const
{
    if (!InRange(index, m_props.size()))
        return fallback;
    // The calculations call this getter for every month and element: the
    // uncertainty hook is one test of a flag outside an uncertainty run.
    if (TCoreServices* core = Core(); core && core->UncertaintyMode()) [[unlikely]]
        return GetUncertainFloat(*core, index, fallback);
    const TDrelProperty& cell = m_props[static_cast<std::size_t>(index)];
    if (m_model && cell.Inherited)
        return m_model->GetFloat(index, fallback);
    if (cell.Value.isEmpty())
        return fallback;
    bool ok = false;
    const double v = cell.Value.toReal(&ok);
    return ok ? v : fallback;
}

double TElement::GetUncertainFloat(TCoreServices& core, int index, double fallback) const
{
    // m_table is set: the cells exist (InRange), so InitProperties ran.
    const TUncertainty uncertainty = m_table->UncertaintyAt(index);
    bool draw = false;
    bool later = false;
    double uniform = 0;
    if (uncertainty != ukNone) {
        CountUncertainRead();
        double stored = 0;
        switch (core.StoredUncertainValue(m_serial, index, stored)) {
        case TCoreServices::skValue:
            return stored;
        case TCoreServices::skLater:
            // Drawn unread: around the value that read would have taken.
            later = true;
            uniform = stored;
            fallback = m_table->At(index).Default.toReal();
            break;
        case TCoreServices::skNone:
            draw = true;
            break;
        }
    }
    const TDrelProperty& cell = m_props[static_cast<std::size_t>(index)];
    double result = fallback;
    if (m_model && cell.Inherited) {
        // The model draws its own value first; the instance draws around it.
        result = m_model->GetFloat(index, fallback);
    } else if (!cell.Value.isEmpty()) {
        bool ok = false;
        const double v = cell.Value.toReal(&ok);
        if (ok)
            result = v;
    }
    if (draw)
        core.DrawUncertainValue(m_serial, index, result, uncertainty, m_table->At(index).Spread);
    else if (later)
        result = core.WorkOutLaterValue(m_serial, index, result, uncertainty, m_table->At(index).Spread,
                                        uniform);
    return result;
}

void TElement::DrawUnread(int index) const
{
    TCoreServices* core = Core();
    if (!core || !core->UncertaintyMode() || !InRange(index, m_props.size())
        || m_table->UncertaintyAt(index) == ukNone)
        return;
    const double fallback = m_table->At(index).Default.toReal();
    // A model's value is drawn first, around which the instance draws: read.
    if (m_model && m_props[static_cast<std::size_t>(index)].Inherited) {
        (void)GetUncertainFloat(*core, index, fallback);
        return;
    }
    double stored = 0;
    if (core->StoredUncertainValue(m_serial, index, stored) != TCoreServices::skNone)
        return;
    CountUncertainRead();
    if (!core->DrawUncertainValueLater(m_serial, index, m_table->UncertaintyAt(index)))
        (void)GetUncertainFloat(*core, index, fallback);
}

int TElement::GetInt(int index, int fallback) const
{
    if (!InRange(index, m_props.size()))
        return fallback;
    const TDrelProperty& cell = m_props[static_cast<std::size_t>(index)];
    if (m_model && cell.Inherited)
        return m_model->GetInt(index, fallback);
    if (cell.Value.isEmpty())
        return fallback;
    bool ok = false;
    const int v = cell.Value.toInt(&ok);
    return ok ? v : fallback;
}

QString TElement::GetText(int index, const QString& fallback) const
{
    if (!InRange(index, m_props.size()))
        return fallback;
    const TDrelProperty& cell = m_props[static_cast<std::size_t>(index)];
    if (m_model && cell.Inherited)
        return m_model->GetText(index, fallback);
    // A text cell answers its text without the conversion's copies.
    if (cell.Value.type() == Variant::Type::Text)
        return cell.Value.textValue();
    if (cell.Value.isEmpty())
        return fallback;
    bool ok = false;
    QString v = cell.Value.toText(&ok);
    return ok ? v : fallback;
}

Variant TElement::GetList(int index, const Variant& fallback) const
{
    if (!InRange(index, m_props.size()))
        return fallback;
    const TDrelProperty& cell = m_props[static_cast<std::size_t>(index)];
    if (m_model && cell.Inherited)
        return m_model->GetList(index, fallback);
    return cell.Value.isEmpty() ? fallback : cell.Value;
}

void TElement::SetValue(int index, const Variant& value, bool inherit, bool setModified, bool notify)
{
    InputsChanged();
    if (!InRange(index, m_props.size()))
        return;
    const Variant before = EffectiveValue(index);
    TDrelProperty& cell = m_props[static_cast<std::size_t>(index)];
    if (inherit) {
        cell.Value = Variant::Null();
        cell.Inherited = true;
    } else {
        cell.Value = value;
        cell.Inherited = false;
    }
    m_lastWriteChanged = !(EffectiveValue(index) == before);
    if (setModified) {
        m_modified = true;
        // The user enters a value the import had put in place: it is his.
        // (values the file lacked or gave unreadable wait for his confirmation)
        if (!m_importChecks.isEmpty() && SettlesImportCheck(index))
            m_importChecks.removeIf([](const QStringList& check) {
                return check.first() != QLatin1String(ikDefault) && check.first() != QLatin1String(ikEndedEarly)
                       && check.first() != QLatin1String(ikDamaged) && check.first() != QLatin1String(ikComputed)
                       && check.first() != QLatin1String(ikNoEnvelope)
                       && check.first() != QLatin1String(ikUnreadable)
                       && check.first() != QLatin1String(ikLibraryCopy);
            });
        // A value of the project file that did not read: his entry is his.
        SettleUnreadable(index);
    }
    ValueWritten(index);
    if (notify)
        if (TCoreServices* core = Core())
            core->ElementValueChanged(this);
}

void TElement::SetValue(int index, const Variant& value, TPropertyKind kind)
{
    InputsChanged();
    if (!InRange(index, m_props.size()))
        return;
    const Variant before = EffectiveValue(index);
    TDrelProperty& cell = m_props[static_cast<std::size_t>(index)];
    cell.Inherited = false;
    cell.Kind = kind;
    cell.Value = value;
    m_lastWriteChanged = !(EffectiveValue(index) == before);
    ValueWritten(index);
}

void TElement::ValueWritten(int) {}

void TElement::CalcTypeChanged(int) {}
