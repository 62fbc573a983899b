#pragma once
// The element: base class of every object of a project tree (building, zones,
// envelope surfaces, items, energy systems) and of the models.
//
// An element owns its active children and its trash, knows its parent, its
// model (whose values it inherits), the element it is linked to and the
// elements linked to it. Its input data lives in property cells that each
// class declares once in a static table (see TPropertyDef and the
// HV_DECLARE_PROPERTIES / HV_DEFINE_PROPERTIES macros below); getters reach a
// cell by its index.
//
// Elements are created through the static Create* functions (never with new),
// freed with delete (or Delete / DeleteFromTrash, which also notify). A freed
// element unregisters itself everywhere: from its model's instances, from its
// link target's referrers, from the guid registry; elements linked to it lose
// their link and instances of a freed model keep their values as own values.
#include "uCalculationInputs.h"
#include "uVariant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QHash>
#include <QSet>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TElement;
class TBlockReader;

class TBlockWriter;
class TSBEMDataWriterCustom;
class TSBEMDataReaderCustom;
class IEnvelopeSurface;
class TCoreServices;

// ---- Kinds ------------------------------------------------------------------

enum TElementType : int {
    eltElement,             // 0  abstract
    eltElemBuilding,        // 1
    eltElemZone,            // 2  abstract
    eltElemZoneHeated,      // 3
    eltElemZoneRoof,        // 4
    eltElemZoneSerre,       // 5
    eltElemZoneNotHeated,   // 6
    eltElemZoneDblSkin,     // 7
    eltElemZoneBassment,    // 8
    eltElemZoneOther,       // 9  abstract
    eltElemEnveloppe,       // 10 abstract
    eltElemEnvRoof,         // 11
    eltElemEnvWalls,        // 12
    eltElemEnvFloor,        // 13
    eltElemSystem,          // 14
    eltElemSolarCaptor,     // 15
    eltElemSolarStock,      // 16
    eltElemSysHotWater,     // 17
    eltElemSysHVAC,         // 18
    eltElemSysPhotoV,       // 19
    eltElemSysWind,         // 20
    eltElemSysCHP,          // 21
    eltElemItem,            // 22 abstract
    eltElemItemWindow,      // 23
    eltElemItemPartSurf,    // 24
    eltElemItemStoreBox,    // 25
    eltElemItemIsolatedWall,// 26
    eltElemItemWinColl,     // 27
    eltElemItemDoor,        // 28
    eltElemItemThermLin,    // 29
    eltElemItemThermPt      // 30
};
constexpr int ElementTypeCount = 31;
using TElementTypeCounters = std::array<int, ElementTypeCount>;

// Kind families of the class hierarchy (the kinds table follows it).
inline bool IsZoneType(TElementType t) { return t >= eltElemZone && t <= eltElemZoneOther; }
inline bool IsEnvelopeType(TElementType t) { return t >= eltElemEnveloppe && t <= eltElemEnvFloor; }
inline bool IsSystemType(TElementType t) { return t >= eltElemSystem && t <= eltElemSysCHP; }
inline bool IsItemType(TElementType t) { return t >= eltElemItem && t <= eltElemItemThermPt; }

// The class of an element: its name, kind, parent class and a factory that
// makes a new, not yet initialised instance (the Create* functions finish it).
struct TElementClass {
    const char* Name;
    TElementType Type;
    const TElementClass* Parent;      // nullptr for TElement
    TElement* (*Make)();
    // True when this class is other or derives from it.
    bool InheritsFrom(const TElementClass* other) const;
};

// One row of the kinds table, indexed by TElementType.
struct TElementInfo {
    const TElementClass* ElementClass;  // nullptr until the class is registered
    int ImageIndex;
    int LinkedImageIndex;
    const char* Keyword;                // compared without regard to ASCII case
    unsigned char Families;             // bit i: norm family i
};

// The kinds table. The rows are fixed; the class of each row is filled by
// RegisterElementClass (each element unit's class is registered by the program
// at start-up; tests register their own kinds). Returns the previous class.
const TElementInfo& ElementInfo(TElementType type);
const TElementClass* RegisterElementClass(const TElementClass* cls);
const TElementClass* SetKindClass(TElementType type, const TElementClass* cls);
// The class of the first row whose keyword equals the text without regard to
// ASCII case (an empty text answers TElement); nullptr when none does or the
// row's class is not registered.
const TElementClass* ElementClassOfKeyword(const QString& keyword);
// The translated "unknown element" message for a keyword.
QString UnknownElementMessage(const QString& keyword);

// ---- Marks of values an import or the program put in -------------------------

// The kinds of TElement::ImportCheck, with the details that follow the kind.
inline constexpr const char* ikConstruction = "Construction";  // name asked, U, Cm, Cm2 used
inline constexpr const char* ikGlass = "Glass";                // name asked, glazing used
// A glazing a project file names that neither the library nor the file's
// blocks hold: the name asked (which a save writes again) and the name of
// the glazing used in its place (empty for none).
inline constexpr const char* ikGlazingNotHeld = "GlazingNotHeld";
inline constexpr const char* ikActivity = "Activity";          // activity read, activity used, building type
inline constexpr const char* ikEndedEarly = "EndedEarly";      // type and name of the object read last
// Values put in place of what the file did not give or gave unreadable: per
// value the file's key, the file's words for it (empty when it has none) and
// the value used (empty when the program's own).
inline constexpr const char* ikDefault = "Default";
// The building's station, replaced by one the calculation method takes (the
// Italian method an Italian station): the station given, the station put in.
inline constexpr const char* ikStation = "Station";
// A mark of a project file whose text does not read (a quote lost): the text
// as the file holds it, written back unchanged, until the user confirms.
inline constexpr const char* ikDamaged = "Damaged";
// Values of the project file that do not read, put in place by the reading:
// per value the key, the file's text (its control bytes made visible) and
// the value put in its place. The user's own entry of a value settles it.
inline constexpr const char* ikUnreadable = "Unreadable";

// ---- Properties -------------------------------------------------------------

// Value kind of a property cell (the numbers are those of the file format).
enum TPropertyKind : unsigned char {
    pkText = 0, pkInt = 1, pkReal = 2, pkRealList = 3, pkIntList = 4, pkTextList = 5
};

// Distribution of an uncertain input drawn during an uncertainty run.
enum TUncertainty : signed char {
    ukNone = -1,        // not uncertain
    ukNormal = 0,       // normal, absolute spread
    ukRelative = 1,     // relative spread, stays positive
    ukBounded = 2       // between 0 and 1
};

// One line of a class's static property table.
struct TPropertyDef {
    const char* Key;            // UTF-8; compared without regard to ASCII case
    TPropertyKind Kind;
    const char* DefaultText;    // read by kind: "0.8", "Lausanne", "0,0,0"
    unsigned char NormSet;      // bit i: calculation type i; 0 = all types
    TUncertainty Uncertainty;
    double Spread;
};

// A property as the running program sees it (default parsed once).
struct TPropertyInfo {
    QString Key;
    TPropertyKind Kind = pkText;
    Variant Default;
    unsigned char NormSet = 0;
    TUncertainty Uncertainty = ukNone;
    double Spread = 0;
};

// The properties of a class: its parent class's, then its own, in the order
// in which they are written to project files.
class TPropertyTable {
public:
    TPropertyTable(const TPropertyTable* parent, const TPropertyDef* defs, std::size_t count);
    int Count() const { return static_cast<int>(m_items.size()); }
    int FirstOwn() const { return m_firstOwn; }
    const TPropertyInfo& At(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    // Index of the key compared without regard to ASCII case, -1 when none.
    int IndexOf(const QString& key) const;
    // At(index).Uncertainty from a compact copy (read on every uncertain-run
    // read of a real property).
    TUncertainty UncertaintyAt(int index) const { return m_uncertainty[static_cast<std::size_t>(index)]; }
private:
    std::vector<TPropertyInfo> m_items;
    std::vector<TUncertainty> m_uncertainty;
    QHash<QString, int> m_index;       // ASCII-lower-cased key -> index
    int m_firstOwn = 0;
};

// One property cell of an element. Default, norm set and uncertainty live in
// the class's table (TPropertyInfo).
struct TDrelProperty {
    Variant Value;
    bool Inherited = false;
    TPropertyKind Kind = pkText;
};

// Declares the element class machinery inside a class body:
//   class TElemItem : public TElement {
//       HV_ELEMENT_CLASS(TElemItem, TElement, eltElemItem)
//       ...
// and in the .cpp:  HV_DEFINE_ELEMENT_CLASS(TElemItem, TElement)
#define HV_ELEMENT_CLASS(Class, ParentClass, TypeValue)                               \
public:                                                                                \
    static constexpr TElementType StaticType = TypeValue;                             \
    static const TElementClass& StaticClass();                                        \
    const TElementClass& ElementClass() const override { return StaticClass(); }     \
    TElementType ElementType() const override { return TypeValue; }                  \
private:

#define HV_DEFINE_ELEMENT_CLASS(Class, ParentClass)                                   \
    const TElementClass& Class::StaticClass()                                          \
    {                                                                                  \
        static const TElementClass cls{#Class, Class::StaticType,                      \
                                       &ParentClass::StaticClass(),                    \
                                       []() -> TElement* { return new Class(); }};     \
        return cls;                                                                    \
    }

// Declares a class's properties once, from an X-list:
//   #define TELEMITEM_PROPS(P) P(Area_B, "Area_B", pkReal, "0", 0, ukRelative, 0.01)
//   (one P(...) per property, lines joined with backslashes)
//   class TElemItem : public TElement {
//       HV_DECLARE_PROPERTIES(TElement, TELEMITEM_PROPS)   // gives piArea_B
//   ...
//   HV_DEFINE_PROPERTIES(TElemItem, TElement, TELEMITEM_PROPS)   // in the .cpp
// The index constants pi<Ident> continue the parent class's numbering.
#define HV_PROP_ENUM_ENTRY_(ident, key, kind, def, norms, unc, spread) pi##ident,
#define HV_PROP_DEF_ENTRY_(ident, key, kind, def, norms, unc, spread) \
    TPropertyDef{key, kind, def, static_cast<unsigned char>(norms), unc, static_cast<double>(spread)},

#define HV_DECLARE_PROPERTIES(ParentClass, LIST)                                      \
public:                                                                                \
    enum PropIndex : int {                                                         \
        kPropBefore_ = static_cast<int>(ParentClass::kPropEnd) - 1,                    \
        LIST(HV_PROP_ENUM_ENTRY_)                                                      \
        kPropEnd                                                                       \
    };                                                                                 \
    static const TPropertyTable& StaticProperties();                                  \
    const TPropertyTable& Properties() const override { return StaticProperties(); } \
private:

#define HV_DEFINE_PROPERTIES(Class, ParentClass, LIST)                                \
    const TPropertyTable& Class::StaticProperties()                                    \
    {                                                                                  \
        static const TPropertyDef defs[] = {LIST(HV_PROP_DEF_ENTRY_)};                 \
        static const TPropertyTable table(&ParentClass::StaticProperties(), defs,      \
                                          sizeof(defs) / sizeof(defs[0]));             \
        return table;                                                                  \
    }

// ---- Editor binding ---------------------------------------------------------

// What the element asks of its open editor window (the windows implement it).
class IElementEditor {
public:
    virtual ~IElementEditor() = default;
    virtual void BringToFront() = 0;
    virtual void LoadFromElement() = 0;         // reload every control, no write-back
    virtual void RefreshCaption() = 0;
    virtual void UpdateControls() = 0;          // enabled / visible state only
    virtual void AddChildItem(TElement* child) = 0;   // container editors; others ignore
    // Close the window now (pending messages processed); the window calls
    // TElement::EditorClosed on its element when it goes.
    virtual void CloseEditor() = 0;
    // The element is being freed: the window frees itself without calling back.
    virtual void ElementDestroyed() = 0;
    // Brings the window's page of that name to the front (where a choice is
    // made); a window without it stays as it is.
    virtual void ShowPage(const QString& /*pageName*/) {}
};

// What the element model asks of the root building (the building class
// implements it; elements find it with dynamic_cast on their root).
class IBuildingQueries {
public:
    virtual ~IBuildingQueries() = default;
    virtual int CalcType() const = 0;
    virtual int FirstHeatingMonth() const = 0;
    virtual int LastHeatingMonth() const = 0;
    // The name of the building's climate station.
    virtual QString StationName() const = 0;
};

// ---- Reading context --------------------------------------------------------

// What the repairs after a reading (TElement::AfterLoadTree) depend on beyond
// the elements read: the names the file gave the elements read (as the file
// holds them, before a name was made unique), by which the file's link names
// are resolved; and, for a merge, the elements it read, whose link names are
// looked for among them before the rest of the project, so that they link
// among themselves and not to the open project's elements of the same names.
class TLoadContext {
public:
    TLoadContext() = default;
    explicit TLoadContext(QList<TElement*> linkNamesFirstAmong)
        : m_linkNamesFirstAmong(std::move(linkNamesFirstAmong))
    {
    }
    const QList<TElement*>& LinkNamesFirstAmong() const { return m_linkNamesFirstAmong; }
    // The elements read with the names their file gave them, in tree order.
    const QList<std::pair<QString, TElement*>>& NamesRead() const { return m_namesRead; }
    void SetNamesRead(QList<std::pair<QString, TElement*>> names)
    {
        m_namesRead = std::move(names);
        m_read.clear();
        for (const auto& entry : std::as_const(m_namesRead))
            m_read.insert(entry.second);
    }
    // Whether the element is one of the elements read (NamesRead).
    bool WasRead(const TElement* element) const { return m_read.contains(element); }

private:
    QList<TElement*> m_linkNamesFirstAmong;
    QList<std::pair<QString, TElement*>> m_namesRead;
    QSet<const TElement*> m_read;
};

// After a tree, or the elements a merge brought, was read from the file: a
// name that an element read before it in tree order already bears (one name
// by the rule of names), or for a merge an element of the open project, is
// made unique in the tree, with a load warning naming both names. The
// building's name, the project's, is left as it is. Returns the context that resolves the file's link names
// by the names the file gave (the merged elements first for a merge).
// renamed is set when a name was made.
TLoadContext MakeNamesReadUnique(TElement& root, const QList<TElement*>& read, const TBlockReader& file,
                                 bool merge, bool* renamed = nullptr);

// ---- The element ------------------------------------------------------------

class TElement {
public:
    // No properties in the base.
    enum PropIndex : int { kPropEnd = 0 };

    virtual ~TElement();
    TElement(const TElement&) = delete;
    TElement& operator=(const TElement&) = delete;

    static const TElementClass& StaticClass();
    static const TPropertyTable& StaticProperties();
    static constexpr TElementType StaticType = eltElement;

    // ---- Construction ----
    static TElement* Create(const TElementClass& cls, TElement* parent, const QString& name);
    static TElement* CreateNew(const TElementClass& cls, TElement* parent);
    // Reads the rest of a block whose BEGIN line the caller has read. A model
    // of another class is not bound (a load warning names it). On any error the
    // element is taken out of its parent, freed, and the error passed on.
    static TElement* CreateFromFile(const TElementClass& cls, TElement* parent,
                                    TBlockReader& file, TElement* model);
    static TElement* CreateModelFromFile(const TElementClass& cls, TBlockReader& file);
    static TElement* CreateModel(const TElementClass& cls, const QString& name);
    static TElement* CreateModelFrom(const TElement* element);
    // New instance of a model (of the model's class).
    static TElement* CreateFromModel(TElement* parent, TElement* model, const QString& name);

    template <class T> static T* Create(TElement* parent, const QString& name)
    { return static_cast<T*>(Create(T::StaticClass(), parent, name)); }
    template <class T> static T* CreateNew(TElement* parent)
    { return static_cast<T*>(CreateNew(T::StaticClass(), parent)); }
    template <class T> static T* CreateModel(const QString& name)
    { return static_cast<T*>(CreateModel(T::StaticClass(), name)); }

    // ---- Identity ----
    const QString& Guid() const { return m_guid; }
    void SetGuid(const QString& guid);   // keeps the guid registry in step
    const QString& Name() const { return m_name; }
    quint64 Serial() const { return m_serial; }       // unique for the run
    bool IsModel() const { return m_isModel; }
    bool IsA(const TElementClass& cls) const { return ElementClass().InheritsFrom(&cls); }
    template <class T> bool IsA() const { return IsA(T::StaticClass()); }

    // ---- Tree ----
    TElement* Parent() const { return m_parent; }
    const QList<TElement*>& Children() const { return m_children; }
    const QList<TElement*>& TrashList() const { return m_trash; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    TElement* Child(int index) const { return m_children.at(index); }
    TElement* Root()
    {
        TElement* e = this;
        while (e->m_parent)
            e = e->m_parent;
        return e;
    }
    const TElement* Root() const
    {
        const TElement* e = this;
        while (e->m_parent)
            e = e->m_parent;
        return e;
    }
    // Whether a full pass (TFullPass) reads this element's tree now: nothing
    // kept for the tree is used then.
    bool InFullPass() const { return Root()->m_fullPasses > 0; }
    // How a look-up outside the tree made for this element reads what it keeps.
    TKeptReading KeptReading() const { return InFullPass() ? TKeptReading::ReadPast : TKeptReading::Use; }
    TElement* Zone();
    bool ContainsElement(const TElement* e) const;
    bool ExcludesElement(const TElement* e) const { return !ContainsElement(e); }
    bool IsWithin(const TElement* e) const;
    bool InTrash() const;       // the element lies in its parent's trash

    // ---- Naming ----
    void Rename(const QString& name);
    QString UniqueName(const QString& name) const;
    // A name that no element of the given subtrees bears (each walked as
    // UniqueName walks its own): a number made free is free in all of them.
    static QString UniqueNameAmong(const QList<const TElement*>& subtrees, const QString& name);
    void UniqueModelName(QString& name);
    static QString TranslateText(const QString& key, const QString& frenchDefault);

    // ---- Modified flag and result cache ----
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    void ClearModified() { m_modified = false; }
    void Changed();
    bool IsTreeModified() const;
    void ClearModifiedTree();
    // Forgets the results of every element (one step of ResultsResetCount);
    // a root notes the reset for ResultsResetSinceLastChange.
    void ResetResultsTree();
    // The H kept since the last reset of results; -1 when none.
    double CachedH() const { return m_cachedHResets == ResultsResetCount() ? m_cachedH : -1; }
    void SetCachedH(double h)
    {
        m_cachedH = h;
        m_cachedHResets = ResultsResetCount();
    }

    // ---- Editor ----
    IElementEditor* Editor() const { return m_editor; }
    void OpenEditor();
    void EditorClosed() { m_editor = nullptr; }
    void CloseEditors();

    // ---- Values an import or the program put in ----
    // What an import put in place of values its file did not give right (a
    // construction or glass the file does not define, an activity that does
    // not exist, a file that ended inside an object, values the file lacks or
    // gave unreadable), or the program in place of a value the calculation
    // method does not take (a station of another country under the Italian
    // method): marks, each the kind (ikConstruction ...) followed by
    // its details; none when there is nothing to confirm. While one is set,
    // the check list names the element; the user's own entry of a value a
    // mark concerns (SettlesImportCheck), a model bound to the element (a
    // construction or glass) or his confirmation clears it. They are saved
    // with the project.
    const QList<QStringList>& ImportChecks() const { return m_importChecks; }
    // The first mark; empty when there is none.
    QStringList ImportCheck() const { return m_importChecks.value(0); }
    // The element's marks become this one (none when it is empty).
    void SetImportCheck(const QStringList& check);
    void AddImportCheck(const QStringList& check);
    // Drops the marks of a kind.
    void DropImportChecks(const char* kind);
    // Which of the marks an operation concerns: those it answers true for;
    // all of them when it is empty.
    using TMarkFilter = std::function<bool(const QStringList& check)>;
    // The user has seen the values: the marks (those of the filter) go, the
    // element is marked modified and the change announced.
    void ConfirmImportCheck(const TMarkFilter& which = {});
    // The check-list lines of the marks (those of the filter) under a
    // calculation type (in the user's language), without those that do not
    // bear on that type; the editor shows them as one text, a line each.
    QStringList ImportCheckMessages(int calcType, const TMarkFilter& which = {}) const;
    QString ImportCheckMessage(int calcType, const TMarkFilter& which = {}) const;
    // A mark as one text of the project file (a line each) and back. A text
    // that is not one the program writes, or gives a kind fewer details than
    // its line on the check list names, is kept as a damaged mark (ikDamaged).
    static QString ImportCheckText(const QStringList& check);
    void AddImportCheckText(const QString& text);

    // ---- Trash and deletion ----
    void MoveToTrash();
    void RestoreFromTrash();
    void Delete();              // frees the element when it was deleted
    void DeleteFromTrash();     // idem

    // The calculation-inputs stamp of the last change confined to this heated
    // zone's own envelope (see SharedInputsStamp), or, for a surface or item
    // right below such a zone, confined to its own subtree; 0 before any.
    quint64 ZoneInputsStamp() const { return m_zoneInputs; }

    // Moves the calculation-inputs stamps for a change of this element's
    // values (SetValue calls it; a setter of other data the calculation reads
    // calls it too): the zone's own stamp when the change is confined to a
    // heated zone, else every stamp.
    void InputsChanged();

    // ---- Links ----
    // A link refers to its target element from the moment it is set; a name
    // is looked up only where a file is read (AfterLoadTree) and written
    // only where a file is written.
    TElement* Link() const { return m_link; }
    const QList<TElement*>& Referrers() const { return m_referrers; }
    // Cuts the links that join the subtree to the rest of the tree (the
    // subtree leaves the tree): each element whose link is cut keeps its
    // target as its link to restore.
    void CutOutsideLinks(const TElement* subtreeRoot);
    // After a restore: the elements of the subtree link again to the targets
    // they wait for that are back in the tree.
    void RestoreLinks();
    // The element or one of its parents lies in the trash.
    bool WithinTrash() const;
    // The element itself or its nearest parent that lies in a trash; none for
    // an element of the tree. Two elements with the same one went together.
    const TElement* TrashedAncestor() const;
    // The element this element was linked to when a trash cut the link (the
    // trash of the target, of this element or of one of their parents): the
    // restore links this element to it again, as the building stood before
    // the trash. SetLink forgets it (another link is chosen); so does a kind
    // whose adjacency follows the link when the user chooses another
    // adjacency (ForgetLinkToRestore). Freeing the target forgets it. The
    // project file names it ("elem_adj_restore", or "elem_adj" of an element
    // within the trash).
    TElement* LinkToRestore() const { return m_linkToRestore; }
    const QList<TElement*>& WaitingForRestore() const { return m_waitingForRestore; }
    // Only where the user chooses another link or adjacency (and where the
    // target goes): a writer of values that merely fits them to the link
    // never forgets it.
    void ForgetLinkToRestore();
    // The property cells that inherited their model's value until the
    // fitting of the values to a missing link (a trash cut, a model bound
    // while the link waits) made them own: the restore makes them inherit
    // again, as they stood, when they still hold the model's value. Kept and
    // forgotten with the link to restore; the project file names them
    // ("elem_adj_restore_inherited").
    const QList<int>& InheritedForRestore() const { return m_inheritedForRestore; }
    // The elements outside the subtree (its trash included) that wait to be
    // linked again to an element of it, in the order they wait.
    QList<TElement*> WaitingOutside() const;
    // The element it waits for (LinkToRestore) goes for good: it waits for
    // nothing, and the cells the cut made own inherit again, as the restore
    // would have made them; a kind whose values the cut fitted to the missing
    // link gives back what the element held before. The change is announced.
    virtual void LinkToRestoreGone();
    // The element a link name read from a file names among those this
    // element may link to (AcceptsLinkNamed): first among the elements read
    // whose file gave them that very name, then that name by the rule of
    // names, then below the subtrees the context puts first (those in a
    // trash passed over), then in the project, trash excluded. An element of
    // the same name that it may not link to is passed over. None for an
    // empty name.
    TElement* ResolveLinkName(const QString& name, const TLoadContext& context) const;
    // For an element within the trash: the element the name names that went
    // to the trash with it, in the same subtree (no trash lies between them),
    // and that it may link to (AcceptsLinkNamed). Such a link was never cut:
    // it is read as a link, not as one to restore. None otherwise.
    TElement* ResolveLinkWithinSameTrash(const QString& name, const TLoadContext& context) const;
    // The first element a link name names below root, whatever its kind (the
    // building itself, never a link, is passed over), trash excluded.
    static TElement* FindLinkNamed(TElement* root, const QString& name);
    // Whether a link name may resolve to the element: CanLinkTo here; a kind
    // whose adjacency tells which of its targets it links to narrows it.
    virtual bool AcceptsLinkNamed(const TElement* element) const;
    // Whether the element, wherever it lies (in a trash too), is one this
    // element could link to once both are in the tree: what a trash may have
    // cut. False in the base, which links to nothing.
    virtual bool AcceptsLinkToRestore(const TElement* element) const;

    // ---- Models ----
    TElement* Model() const { return m_model; }
    const QList<TElement*>& Instances() const { return m_instances; }
    // False (and nothing changes) when the model is not accepted.
    bool AttachToModel(TElement* model);
    // True for a model element of the element's own class whose model chain
    // does not lead back to this element.
    bool AcceptsModel(const TElement* model) const;

    // ---- Properties ----
    virtual const TPropertyTable& Properties() const;
    int PropertyCount() const { return static_cast<int>(m_props.size()); }
    const TPropertyInfo& PropertyInfo(int index) const
    {
        return (m_table ? *m_table : Properties()).At(index);
    }
    int PropertyIndex(const QString& key) const { return Properties().IndexOf(key); }
    const TDrelProperty& Cell(int index) const { return m_props[static_cast<std::size_t>(index)]; }
    TDrelProperty& Cell(int index) { return m_props[static_cast<std::size_t>(index)]; }
    unsigned char NormSet(int index) const { return PropertyInfo(index).NormSet; }

    // Typed getters: the getter rule (uncertainty hook for the properties the
    // table marks uncertain, then the model when the cell inherits, then the
    // cell's value or the fallback when it is empty or does not convert).
    double GetFloat(int index, double fallback) const;
    // In an uncertainty run, draws an uncertain property as its getter's
    // first read would, leaving its value to be worked out when it is read:
    // for a value the calculation does not use, which must still be drawn so
    // that every later draw stays the same. Nothing otherwise.
    void DrawUnread(int index) const;
    int GetInt(int index, int fallback) const;
    QString GetText(int index, const QString& fallback = QString()) const;
    // List kinds: the value (an array) or the fallback when null or unassigned.
    Variant GetList(int index, const Variant& fallback) const;
    // The effective raw value (through the model chain).
    Variant EffectiveValue(int index) const;

    // The setter rule: Inherited True switches the cell to inheriting
    // (Value := Null), otherwise the value is stored unchanged; then the
    // modified flag; then the change notification.
    void SetValue(int index, const Variant& value, bool inherit, bool setModified, bool notify);
    // Low level: own value of the given kind (used by copies).
    void SetValue(int index, const Variant& value, TPropertyKind kind);
    // Declares a cell: list kinds read a text default as a comma list.
    void InitProperty(int index, const Variant& defaultValue, bool inherit);
    // Project-file text of a cell and back.
    void ParseValue(int index, const QString& text);
    QString ValueToText(int index) const;

    // ---- Block of the project file ----
    void WriteBlock(TBlockWriter& file, int depth, bool inTrash);
    void WriteKeyValue(TBlockWriter& file, const QString& key, const QString& indent,
                       const QString& valueText) const;
    // Legacy readers used by the kinds.
    bool ReadLegacyAgainst(int kindIndex, int subKindIndex, const QString& key, const QString& value);
    bool ReadLegacyPeriod(int firstIndex, int lastIndex, const QString& key, const QString& value);

    // ---- Tree services ----
    TElement* FindByName(const QString& name, bool includeTrash);
    bool NameExists(const QString& name) { return FindByName(name, true) != nullptr; }
    TElement* FindByGuid(const QString& guid, int flags);
    int DescendantCount() const;
    void CountTreeByType(TElementTypeCounters& counters) const;
    void CountDescendantsByType(TElementTypeCounters& counters) const;
    void CopyTo(TElement* destination) const;
    TElement* Duplicate(TElement* newParent) const;
    bool CheckMessage(bool failed, bool& anyFailed, QStringList* errors,
                      const QString& key, const QString& frenchDefault) const;
    bool CheckMessageFmt(bool failed, bool& anyFailed, QStringList* errors,
                         const QString& key, const QString& frenchDefault,
                         const QList<Variant>& arguments) const;
    // The element's numbers under the calculation type (its own and those it
    // inherits) are figures a building has (IsBuildingFigure): each one that
    // is not is named with its value. A kind's check runs it first; true when
    // the check must stop (CheckMessage).
    // Properties in told are left out: the kind's own check named them.
    bool CheckFiguresFormed(int calcType, bool& anyFailed, QStringList* errors,
                            const QList<int>& told = {}) const;
    int CheckTree(int calcType, QStringList* errors);
    double StationLatitude() const;
    double StationRadiationEast(int month) const;
    double StationRadiationSouth(int month) const;
    double StationRadiationWest(int month) const;
    double StationRadiationNorth(int month) const;

    // ---- The virtual interface ----
    virtual void InitProperties(bool inherit);
    virtual void InitData(bool inherit);
    virtual void InitInstance(TElement* parent);
    virtual bool ReadProperty(const QString& key, const QString& value);
    virtual bool ReadLegacyProperty(const QString& key, const QString& value);
    // Called once the line of key has been read from file: true when the
    // reading put a value in place of the one the line gives (told at the
    // line; the project read is then changed).
    virtual bool PutInPlaceOnRead(const QString& key, const TBlockReader& file);
    virtual bool CanLinkTo(const TElement* element) const;
    virtual void WriteHeader(const QString& indent, TBlockWriter& file);
    virtual void WriteProperties(const QString& indent, TBlockWriter& file);
    virtual void CopyPropertiesTo(TElement* destination) const;
    virtual void CopyDataTo(TElement* destination) const;
    virtual TElementType CountByType(TElementTypeCounters& counters) const;
    virtual bool AllowsChildType(int calcType, TElementType kind) const;
    virtual QString EditorFormClass() const;
    virtual const TElementClass& ElementClass() const;
    virtual QString DefaultName() const;
    virtual TElementType ElementType() const;
    virtual void ResetResult();
    // The building's calculation type was set to another type: a heated zone
    // takes the value set that type's calculations give it, so that what it
    // shows before the next calculation is what that calculation shows.
    virtual void CalcTypeChanged(int calcType);
    virtual void DetachFromModel();
    virtual void ReattachToModel();
    virtual void DetachAllInstances();
    virtual void AfterModelLink();
    virtual void AfterInsert(bool isNew);
    virtual void AfterLoad(bool isModel);
    virtual void AfterTrash();
    virtual void AfterRestore();
    virtual int Check(int calcType, QStringList* errors);
    // Whether the calculation of the type reads the property's figure (into
    // a result, a form or the engine's input), as the element stands: one it
    // does not read never holds the project back. By default the figure of
    // every property whose norm set holds the type.
    virtual bool CalculationReads(int index, int calcType) const;
    // Whether the user's entry of the property settles the element's import
    // mark (the values the import put in place are his now).
    virtual bool SettlesImportCheck(int index) const;
    virtual TElement* Envelope();
    virtual int SurfaceKind() const;
    // The element as the surface that holds items, nullptr when it is none:
    // the answer of a dynamic_cast, which the envelope class gives directly.
    virtual const IEnvelopeSurface* EnvelopeSurface() const;
    virtual int BoundaryKind(const TElement* zone);
    virtual double ItalianULimit();
    virtual double ItalianGlassULimit();
    // After the project (or a merge) is read: the repairs that need other
    // elements, the links by name first among them (see TLoadContext).
    virtual void AfterLoadTree(const TLoadContext& context);
    // After the project is read, for the elements in the trash: the links
    // they name wait for their restore.
    virtual void AfterLoadTrash(const TLoadContext& context);
    virtual TElement* SetLinkByName(const QString& name);
    virtual TElement* SetLink(TElement* element);
    virtual void RefreshEditor();
    virtual void RefreshEditorCaption();
    virtual void CollectDescendants(QList<TElement*>& list);
    virtual void CollectGlazingNames(QStringList& list, bool activeOnly);
    virtual void CollectMaterialNames(QStringList& list, bool activeOnly);
    virtual bool BelongsToZone(const TElement* zone) const;
    virtual int CountZoneElements(const QList<TElement*>& zones) const;
    virtual double MonthlyRoofLoss(int month, TElement* zone);
    virtual double MonthlyWallLoss(int month, TElement* zone);
    virtual double MonthlyFloorLoss(int month, TElement* zone);
    virtual bool CanContain(const TElementClass* cls) const;
    virtual void RefreshEditors();
    virtual void WriteSBEM(TElement* context, TSBEMDataWriterCustom& writer);
    virtual void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn);
    virtual void ReadSBEMProperty(const QString& key, const QString& value,
                                  TSBEMDataReaderCustom& reader);
    // After the last key of the element's imported SBEM object (the object
    // read whole or cut by the file's end): what follows from the keys read
    // together. Base: nothing.
    virtual void EndSBEMObject(TSBEMDataReaderCustom& reader);
    // The value the element's SBEM object gives the engine now under a key
    // (as written, or the GENERAL object's value of the building); false when
    // the object carries no such key or cannot be written. entered: the value
    // is one the user entered and chose, not one the program puts in.
    virtual bool SBEMValueNow(const QString& key, QString& value, bool& entered);
    // Why the value the element's SBEM object gives under a key cannot reach
    // the engine (the element's check refuses it), in the user's language;
    // empty when it can. Base: empty.
    virtual QString SBEMValueRefusal(const QString& key);
    virtual double HeatTransferCoefficient();
    virtual double MonthlyAirFlow(int month);
    virtual double HPerArea();
    virtual double ReductionFactor(int month);
    virtual double MeanReductionFactor();
    // True when ReductionFactor gives the same b in every month.
    virtual bool ReductionFactorSameEveryMonth();
    virtual double UsedU();
    virtual double MonthlyLoss(int month, TElement* zone);
    virtual double MonthlySolarGain(int month);
    virtual double MonthlyTransparentGain(int month);
    virtual double ShadingLoss(int month);
    virtual void MigrateMaterialNames();
    virtual QString SIACode();
    virtual int AdjacencyCategory();

    // The Italian U limit of an element (installed by the unit of the Italian
    // legal limits; -1 while none is installed).
    using ItalianULimitFunction = double (*)(TElement* element);
    static void SetItalianULimitFunction(ItalianULimitFunction f);

protected:
    TElement();

    // Called after every write of a property through SetValue (a typed
    // setter, an editor, a copy): a kind whose other data follows a property
    // keeps it in step here. Reading a block (ParseValue) does not call it:
    // the tree's links are resolved after the reading.
    virtual void ValueWritten(int index);

    // Copies the effective values of the properties first .. end-1 (the
    // typed getters' results, declared defaults as fallbacks) into the
    // destination as own values. Kinds call it from CopyPropertiesTo:
    //   CopyPropertyRange(dest, ParentClass::kPropEnd, kPropEnd);
    void CopyPropertyRange(TElement* destination, int first, int end) const;

    // The link name of the block read ("elem_adj" and its older keys): the
    // first one read, or the last one when firstWins is false. A kind that
    // links takes it once the tree is read (TakeLinkNameRead).
    void NoteLinkNameRead(const QString& name, bool firstWins);
    // The link name read, and forgets it; given says whether the block gave one.
    QString TakeLinkNameRead(bool* given = nullptr);
    // For an element within the trash: the link the file names for it (its
    // "elem_adj") is the one its trash cut, kept for the restore when it
    // names an element it could link to (AcceptsLinkToRestore), else dropped
    // with a load warning.
    void KeepLinkToRestoreNamed(const QString& name, const TLoadContext& context);
    // The load warning for a link to restore that the file names and that is
    // dropped.
    void WarnLinkToRestoreDropped(const QString& name) const;
    // Whether the last write of a property through SetValue changed its
    // value (as the getters see it): ValueWritten tells a new choice from the
    // same value written again (a copy of its own values, a detach).
    bool LastWriteChangedValue() const { return m_lastWriteChanged; }

    // Reads the child block whose BEGIN line the caller has read (rest: the
    // line after "BEGIN"): the class of its keyword and the model it names,
    // the one the same file brought under that name, else the model list's.
    TElement* ReadChildBlock(TBlockReader& file, QStringView rest);

    // Current building of the project tree this element lies in (the root
    // when it answers the building queries), else the core's building.
    const IBuildingQueries* BuildingQueries() const;

private:
    friend class TModelList;
    friend class TFullPass;
    void ReadBlockLines(TBlockReader& file, bool acceptChildren);
    // The number of siblings (children and trash) before the element.
    qsizetype SiblingPlace() const;
    // Once the block is read: the elements of the trash stand among the
    // children at the places the file gave them.
    void OrderSiblingsByPlacesRead();
    // The link target the trash cut is kept for the restore.
    void KeepLinkToRestore(TElement* target);
    // Before the subtree is freed: the elements that wait for it are told
    // that it is gone for good (LinkToRestoreGone).
    void ReleaseWaitingForGood();
    // Cuts the link for the trash, keeping the target and the cells whose
    // inherited mark the cut took (see InheritedForRestore).
    void CutLinkToRestore(TElement* target);
    // Links again to the target a trash cut; the cells kept inherit again.
    void RelinkRestored(TElement* target);
    // After a model was bound while the link waits: the cells the fitting
    // made own are those the restore makes inherit again.
    void NoteCellsMadeOwnForRestore();
    // The cells named by the file for the link to restore, once it is kept.
    void TakeInheritedForRestoreRead();
    // The link to restore that the file names ("elem_adj_restore"), once the
    // tree is read: kept when a trash could have written it, else dropped
    // with a load warning.
    void ResolveLinkToRestoreRead(const TLoadContext& context);
    // A load warning for a number text of the file that does not read as a
    // number (binary bytes in a thickness): the element, the key, the text
    // read and the value taken in its place.
    // True when the text was put aside: the value is then marked (ikUnreadable).
    bool WarnUnreadableNumber(const QString& key, const QString& text, const TBlockReader& file);
    // A load warning for a name that the file holds otherwise than the
    // element bears it (ElementNameText): the text read and the name taken.
    void WarnNameMade(const QString& read, const TBlockReader& file) const;
    // The user's entry of the property: its value put in place of one the
    // project file held unreadable leaves the mark (ikUnreadable).
    void SettleUnreadable(int index);
    // A load warning for an "ImportCheck" line that does not read.
    void WarnDamagedImportCheck(const QString& text, const TBlockReader& file) const;
    void DropModelKeepingValues();
    void RemoveFromParentLists();
    double StationRadiation(int month, int facade) const;
    // GetFloat in an uncertainty run: the stored draw of the run, else the
    // value drawn now around the getter's result.
    double GetUncertainFloat(TCoreServices& core, int index, double fallback) const;
    TElement* LinkSearchRoot();

    QString m_guid;
    QList<TElement*> m_children;
    QList<TElement*> m_referrers;
    QList<TElement*> m_instances;
    TElement* m_link = nullptr;
    QList<TElement*> m_trash;
    TElement* m_parent = nullptr;
    QString m_name;
    bool m_modified = false;
    TElement* m_model = nullptr;
    IElementEditor* m_editor = nullptr;
    bool m_isModel = false;
    double m_cachedH = -1;
    quint64 m_cachedHResets = 0;
    TElement* m_linkToRestore = nullptr;
    QList<int> m_inheritedForRestore;
    QList<TElement*> m_waitingForRestore;
    // The link names of the block read, until the tree is read.
    struct TLinkNamesRead {
        QString Link;           // "elem_adj" (older files: "floor_adj", "zone_adj")
        bool HasLink = false;
        QStringList Restore;    // each "elem_adj_restore" line
        QString RestoreInherited;   // "elem_adj_restore_inherited": property keys
        qint64 Place = -1;          // "restore_place" of an element in the trash
    };
    std::unique_ptr<TLinkNamesRead> m_linksRead;
    QList<QStringList> m_importChecks;
    std::vector<TDrelProperty> m_props;
    // Properties() kept by InitProperties (the table of the class never
    // changes): the getters read it without a virtual call.
    const TPropertyTable* m_table = nullptr;
    quint64 m_serial = 0;
    // The element's place among its siblings (children and trash): a
    // restore puts it back there. The order it was made in, or the order the
    // file gave its siblings.
    quint64 m_order = 0;
    quint64 m_zoneInputs = 0;
    int m_fullPasses = 0;   // on the root: the full passes open over its tree
    bool m_lastWriteChanged = false;
};

// A full pass over one project's tree, held by the caller that reads the tree
// this way: while it lives, nothing kept for that tree is used (the kept
// figures of its elements, the zones' calculation models, the station, facade
// radiation and layer material look-ups made for its elements), every figure
// is worked out anew from the tree and the libraries. What is worked out
// meanwhile may be kept: it is right for the state it is kept with. The check
// of a kept calculation model and the tests' full recalculation hold one.
// Passes nest; the tree keeps its root while one lives.
class TFullPass {
public:
    explicit TFullPass(TElement& anyOfTheTree) : m_root(anyOfTheTree.Root()) { ++m_root->m_fullPasses; }
    ~TFullPass() { --m_root->m_fullPasses; }
    TFullPass(const TFullPass&) = delete;
    TFullPass& operator=(const TFullPass&) = delete;

private:
    TElement* m_root;
};


// Month names and the like are not here: see the core services.

// Legacy "against" table of older project files.
struct THV4AgainstValue {
    const char* Text;
    int Code;
};
extern const THV4AgainstValue HV4AgainstValues[18];


// ASCII case-insensitive equality (non-ASCII characters compared exactly).
bool SameTextAscii(const QString& a, const QString& b);

// ---- Names --------------------------------------------------------------------
//
// One rule gives a name its identity, wherever it comes in (typed in the
// element list or an editor, given to a new element, read from a project or a
// model file, merged, imported from an SBEM file) and wherever it is compared
// (links, models, uniqueness):
// - an element or a model bears its name as ElementNameText gives it: as the
//   project file keeps it (a character without a Windows-1252 byte becomes
//   "?"), a line break, vertical tab or form feed made a space (a model's
//   name stands on the BEGIN line of each of its instances), and no blank
//   (IsBlank: space, tab) at either end. The reader of every file so far
//   trimmed the spaces and tabs around a name, so older files read the same;
// - two names are one name when their texts so made, split by
//   SplitNameIndex, have the same number and bases equal without regard to
//   ASCII case: Wall, WALL, "Wall ", Wall.0 name one element.

// The name as an element bears it.
QString ElementNameText(const QString& name);

// The identity of a name, made once to be compared with many.
class TNameIdentity {
public:
    explicit TNameIdentity(const QString& name);
    // Whether the name (as given or as an element bears it) is the same name.
    bool Matches(const QString& name) const;
    // Whether the other name has the same base, whatever its number.
    bool SameBase(const TNameIdentity& other) const;
    const QString& Base() const { return m_base; }
    int Index() const { return m_index; }

private:
    QString m_base;
    int m_index = 0;
};

// Whether the two names are one name.
bool SameElementName(const QString& a, const QString& b);
QString LowerAscii(const QString& s);
QString UpperAscii(const QString& s);
