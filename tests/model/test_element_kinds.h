/*
 * ElementTest installs fresh core services for each test and registers the four test kinds over
 * the classes registered before. Its TearDown frees the tree and the models, then puts back the
 * previous classes and the previous core. Each kind declares its properties through a P-list
 * macro, and its copy override copies its own property range after the base class's range.
 * WriteAll and ReadAll turn a tree into project text and back, with the models block ahead of the
 * building block. TRecordingEditor appends every editor call to a shared list, so tests can check
 * the order in which an element drives its editor.
 */
#pragma once
// Small element kinds for the element-model tests: a root that answers the
// building queries, a zone, a wall that links to a zone by name, a window
// item. They stand in for the real kinds, which live in later units.
#include "uCoreServices.h"
#include "uElemItem.h"
#include "uElement.h"
#include "uElementFile.h"
#include "uModels.h"
#include "uSBEMCustom.h"
#include "uCodepage.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Each row gives a property name, its key in the file, its kind and its default text. The default
// station is the one the station stub knows, and the default heating period runs 1..12.
#define TTESTROOT_PROPS(P)                                          \
    P(NormForCalculus, "NormForCalculus", pkInt, "0", 0, ukNone, 0) \
    P(Station, "Station", pkText, "Lausanne", 0, ukNone, 0)         \
    P(FirstMonth, "period_First_Month", pkInt, "1", 0, ukNone, 0)   \
    P(LastMonth, "period_Last_Month", pkInt, "12", 0, ukNone, 0)

class TTestRoot : public TElement, public IBuildingQueries {
    HV_ELEMENT_CLASS(TTestRoot, TElement, eltElemBuilding)
    HV_DECLARE_PROPERTIES(TElement, TTESTROOT_PROPS)
public:
    // The second GetInt argument repeats each property's default text.
    int CalcType() const override { return GetInt(piNormForCalculus, 0); }
    int FirstHeatingMonth() const override { return GetInt(piFirstMonth, 1); }
    int LastHeatingMonth() const override { return GetInt(piLastMonth, 12); }
    QString StationName() const override { return GetText(piStation, QString()); }
    // Only zone kinds may be direct children of the root; the first parameter is ignored.
    bool AllowsChildType(int, TElementType kind) const override { return IsZoneType(kind); }
    QString DefaultName() const override { return QStringLiteral("Projet"); }
protected:
    // Every kind here has a protected constructor, and the tests build them through
    // TElement::Create or CreateNew.
    TTestRoot() = default;
};

// Area defaults to 0, so a new zone fails Check. The list properties cover the real, integer and
// text list kinds.
#define TTESTZONE_PROPS(P)                                        \
    P(Area, "Area", pkReal, "0", 0, ukRelative, 0.05)             \
    P(Label, "Label", pkText, "", 3, ukNone, 0)                   \
    P(Category, "Category", pkInt, "1", 0, ukNone, 0)             \
    P(Levels, "Levels", pkRealList, "2.5,2.5", 0, ukNone, 0)      \
    P(Counts, "Counts", pkIntList, "1,2,3", 0, ukNone, 0)         \
    P(Tags, "Tags", pkTextList, "", 0, ukNone, 0)                 \
    P(AVeryLongPropertyKey, "AVeryLongPropertyKey", pkReal, "0", 0, ukNone, 0)

class TTestZone : public TElement {
    HV_ELEMENT_CLASS(TTestZone, TElement, eltElemZoneHeated)
    HV_DECLARE_PROPERTIES(TElement, TTESTZONE_PROPS)
public:
    double GetArea() const { return GetFloat(piArea, 0); }
    QString GetLabel() const { return GetText(piLabel); }
    int GetCategory() const { return GetInt(piCategory, 1); }
    // The base class copies its own properties, then CopyPropertyRange copies the range from
    // TElement::kPropEnd to this kind's kPropEnd. Without the second step, a Duplicate would lose
    // the zone's own values, such as Area.
    void CopyPropertiesTo(TElement* destination) const override
    {
        TElement::CopyPropertiesTo(destination);
        CopyPropertyRange(destination, TElement::kPropEnd, kPropEnd);
    }
    bool AllowsChildType(int, TElementType kind) const override
    {
        // A zone may hold envelope surfaces and items.
        return IsEnvelopeType(kind) || IsItemType(kind);
    }
    QString DefaultName() const override { return QStringLiteral("Zone"); }
    // A ZONE object; category 0 stops the walk below the zone.
    void WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool& goOn) override
    {
        // Object code 17 is written as a ZONE header.
        writer.BeginObject(17, this, QString());
        writer.WriteFloat(QStringLiteral("AREA"), GetArea());
        writer.EndObject();
        // Category 0 clears goOn, which keeps the walk from writing the zone's walls; the SBEM
        // walk test relies on this for W3.
        goOn = GetCategory() != 0;
    }
    // Check key "Area": the area must be positive.
    int Check(int, QStringList* errors) override
    {
        bool failed = false;
        // Area zero counts as a failure, as for the zone "Empty" in the tree test. With no error
        // list, a failed CheckMessage returns true and Check returns 1 at once. With a list, the
        // message is added, failed is set, and the last line returns 1.
        if (CheckMessage(GetArea() <= 0, failed, errors, QStringLiteral("Area"),
                         QStringLiteral("surface nulle")))
            return 1;
        return failed ? 1 : 0;
    }
protected:
    TTestZone() = default;
};

#define TTESTWALL_PROPS(P)                                  \
    P(U, "U", pkReal, "0.3", 0, ukNone, 0)                  \
    P(Against_P, "Against_P", pkInt, "0", 0, ukNone, 0)     \
    P(Against_S, "Against_S", pkInt, "0", 0, ukNone, 0)

// A wall; its link (the adjacent zone) is stored by name under "Adjacent".
class TTestWall : public TElement {
    HV_ELEMENT_CLASS(TTestWall, TElement, eltElemEnvWalls)
    HV_DECLARE_PROPERTIES(TElement, TTESTWALL_PROPS)
public:
    double GetU() const { return GetFloat(piU, 0); }
    // A wall may link only to a zone-type element, and a null element gives false.
    bool CanLinkTo(const TElement* e) const override { return e && IsZoneType(e->ElementType()); }
    // Relinking after a restore from the trash follows the same rule as a fresh link.
    bool AcceptsLinkToRestore(const TElement* e) const override { return CanLinkTo(e); }
    void WriteHeader(const QString& indent, TBlockWriter& file) override
    {
        // An unlinked wall writes "Adjacent" with an empty value.
        WriteKeyValue(file, QStringLiteral("Adjacent"), indent, Link() ? Link()->Name() : QString());
    }
    bool ReadLegacyProperty(const QString& key, const QString& value) override
    {
        // The base class tries each legacy key first; ReadLegacyAgainst then maps the key onto
        // Against_P and Against_S.
        return TElement::ReadLegacyProperty(key, value)
               || ReadLegacyAgainst(piAgainst_P, piAgainst_S, key, value);
    }
    bool ReadProperty(const QString& key, const QString& value) override
    {
        if (TElement::ReadProperty(key, value))
            return true;
        if (SameTextAscii(key, QStringLiteral("Adjacent"))) {
            // Only the name is kept here, because the zone it names may not have been read yet
            // when the wall is. AfterLoadTree resolves it once the whole tree exists.
            m_pendingLink = value;
            return true;
        }
        return false;
    }
    void AfterLoadTree(const TLoadContext& context) override
    {
        // An empty pending name leaves the wall unlinked.
        if (!m_pendingLink.isEmpty())
            SetLinkByName(m_pendingLink);
        TElement::AfterLoadTree(context);
    }
    void CopyPropertiesTo(TElement* destination) const override
    {
        TElement::CopyPropertiesTo(destination);
        CopyPropertyRange(destination, TElement::kPropEnd, kPropEnd);
    }
    // Walls hold only items.
    bool AllowsChildType(int, TElementType kind) const override { return IsItemType(kind); }
    QString DefaultName() const override { return QStringLiteral("Wall"); }
    // Object code 12 is written as a WALL header. The flag is left untouched, so the walk goes on
    // below the wall.
    void WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&) override
    {
        writer.BeginObject(12, this, QString());
        writer.EndObject();
    }
protected:
    TTestWall() = default;
private:
    // This holds the "Adjacent" name read from the file until AfterLoadTree turns it into a link.
    QString m_pendingLink;
};

// Glazing defaults to empty, so a new window fails its check.
#define TTESTWINDOW_PROPS(P) P(Glazing, "Glazing", pkText, "", 0, ukNone, 0)

class TTestWindow : public TElemItem {
    HV_ELEMENT_CLASS(TTestWindow, TElemItem, eltElemItemWindow)
    HV_DECLARE_PROPERTIES(TElemItem, TTESTWINDOW_PROPS)
public:
    QString GetGlazing() const { return GetText(piGlazing); }
    void CopyPropertiesTo(TElement* destination) const override
    {
        TElemItem::CopyPropertiesTo(destination);
        CopyPropertyRange(destination, TElemItem::kPropEnd, kPropEnd);
    }
    QString DefaultName() const override { return QStringLiteral("Fenêtre"); }
    int Check(int, QStringList* errors) override
    {
        bool failed = false;
        // The %s takes the element's name, and CheckTree's output shows this as "W n'a pas de
        // vitrage".
        CheckMessage(GetGlazing().isEmpty(), failed, errors, QStringLiteral("NoGlazing"),
                     QStringLiteral("%s n'a pas de vitrage"));
        return failed ? 1 : 0;
    }
protected:
    TTestWindow() = default;
};

// An editor window stand-in that records what the element asks of it.
class TRecordingEditor : public IElementEditor {
public:
    // The editor holds the element and the log without owning either.
    TRecordingEditor(TElement* element, QStringList* log) : m_element(element), m_log(log) {}
    void BringToFront() override { Add(QStringLiteral("front")); }
    void LoadFromElement() override { Add(QStringLiteral("load")); }
    void RefreshCaption() override { Add(QStringLiteral("caption")); }
    void UpdateControls() override { Add(QStringLiteral("controls")); }
    void AddChildItem(TElement* child) override { Add(QStringLiteral("child ") + child->Name()); }
    // The element pointer is saved before delete this, because m_element cannot be read once the
    // object is freed. EditorClosed runs last, after the editor is gone.
    void CloseEditor() override
    {
        Add(QStringLiteral("close"));
        TElement* e = m_element;
        delete this;
        e->EditorClosed();
    }
    // Here the editor frees itself without calling the element back, since the element is being
    // destroyed.
    void ElementDestroyed() override
    {
        Add(QStringLiteral("destroyed"));
        delete this;
    }
private:
    // Each entry reads "<element name> <action>", as in "A close".
    void Add(const QString& what) { m_log->append(m_element->Name() + QLatin1Char(' ') + what); }
    TElement* m_element;
    QStringList* m_log;
};

// Core services of their own, the test kinds registered, the previous kind
// classes back at the end.
class ElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous core is saved here and given back at the end of TearDown.
        m_previousCore = Core();
        core = std::make_unique<TCoreServices>();
        SetCore(core.get());
        // RegisterElementClass returns the class registered before for that type. Each pair is
        // kept so TearDown can put that class back.
        for (const TElementClass* cls : {&TTestRoot::StaticClass(), &TTestZone::StaticClass(),
                                         &TTestWall::StaticClass(), &TTestWindow::StaticClass()})
            m_saved.emplace_back(cls->Type, RegisterElementClass(cls));
    }
    void TearDown() override
    {
        // The building is cleared before the root is deleted, so the core is left holding no freed
        // root.
        if (root && core->Building() == root)
            core->SetBuilding(nullptr);
        delete root;
        root = nullptr;
        core->Models().Clear();
        // The previous classes go back in reverse order of registration, before the core is reset.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            SetKindClass(it->first, it->second);
        core.reset();
        SetCore(m_previousCore);
    }

    // Any earlier root is replaced without being freed, so tests that build several roots delete
    // the previous one themselves.
    TTestRoot* NewRoot(const QString& name = QStringLiteral("Projet"))
    {
        root = TElement::Create<TTestRoot>(nullptr, name);
        core->SetBuilding(root);
        return root;
    }

    // Text of the blocks of the models and of the tree, as the project file
    // holds them.
    QString WriteAll(TElement* tree)
    {
        TBlockWriter w;
        // The models block is written only when the list holds models, and it always comes before
        // the tree.
        if (!core->Models().IsEmpty()) {
            w.WriteLine(QStringLiteral("BEGIN MODELS"));
            core->Models().WriteModels(w);
            w.WriteLine(QStringLiteral("END"));
        }
        if (tree)
            tree->WriteBlock(w, 0, false);
        return w.Text();
    }

    // Reads a project text the way the project reader does: the models block
    // to the model list, the building block to a new root, then the tree's
    // after-load hook. The stream's version decides the unescaping.
    TTestRoot* ReadAll(const QString& text, int fileVersion)
    {
        // Lines are trimmed before they are compared, and lines other than the two block heads are
        // skipped. The result stays null when no BEGIN BUILDING block appears, and with several
        // building blocks the last one wins.
        TBlockReader reader(SplitLines(text), fileVersion, QStringLiteral("test.bld"));
        TTestRoot* read = nullptr;
        while (!reader.AtEnd()) {
            const QString line = reader.ReadLine().trimmed();
            if (line == QLatin1String("BEGIN MODELS")) {
                core->Models().ReadModels(reader);
            } else if (line == QLatin1String("BEGIN BUILDING")) {
                read = static_cast<TTestRoot*>(
                    TElement::CreateFromFile(TTestRoot::StaticClass(), nullptr, reader, nullptr));
                // The after-load hook runs only once the whole tree is read, so walls can resolve
                // their pending "Adjacent" names.
                read->AfterLoadTree(TLoadContext());
            }
        }
        return read;
    }

    std::unique_ptr<TCoreServices> core;
    TTestRoot* root = nullptr;

private:
    TCoreServices* m_previousCore = nullptr;
    // Each pair holds a type and the class it had before this fixture registered its own.
    std::vector<std::pair<TElementType, const TElementClass*>> m_saved;
};
