// Tree services of the element: finding, counting, collecting, copying,
// checks and the climate values of the building's station.
#include "uElement.h"

#include "uCodepage.h"

#include "uCoreServices.h"
#include "uImportMarks.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"
#include "uPropertyCaption.h"
#include "uSBEMCustom.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

// ---- Names ----------------------------------------------------------------------

namespace {
// A line break, a vertical tab or a form feed: a name holds a space in its
// place (a model's name stands on the BEGIN line of each of its instances).
bool IsLineBreak(QChar c)
{
    // Only these four UTF-16 code units count as breaks here; every other character, including
    // other Unicode separators, is left for the code page test in IsPlainName.
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

// True when ElementNameText leaves the text as it is: no blank at either end,
// no line break, only characters of Windows-1252.
bool IsPlainName(const QString& name)
{
    // An empty name is plain, so ElementNameText hands it back as it is, without the code page,
    // line break and trim steps.
    if (name.isEmpty())
        return true;
    // A blank at either end sends the name down the slow path of ElementNameText, where TrimBlanks
    // removes it; a blank inside the name does not.
    if (IsBlank(name.front()) || IsBlank(name.back()))
        return false;
    // Any single line break is enough to make the name not plain, so that ElementNameText turns it
    // into a space.
    for (const QChar c : name)
        if (IsLineBreak(c))
            return false;
    // The code page test comes last and scans the whole text. Passing it lets Matches split a name
    // as it stands, without building a new string.
    return IsCp1252Text(name);
}
} // namespace

// Two paths. A plain name is returned unchanged. Any other name is passed through Cp1252Kept, has
// its line breaks replaced by spaces, and is then trimmed of blanks. For example, "Wall\r\n"
// becomes "Wall  " and then "Wall", and " Zone\n1 " becomes "Zone 1". The order of these steps
// matters: trimming after the replacement also removes a break that stood at an end.
QString ElementNameText(const QString& name)
{
    if (IsPlainName(name))
        return name;
    // The code page step runs before the break replacement and the trim, so both of those see the
    // characters the name will really hold.
    QString text = Cp1252Kept(name);
    for (QChar& c : text)
        if (IsLineBreak(c))
            c = QLatin1Char(' ');
    // A line break at an end has become a space by this point, so it is trimmed along with the
    // other blanks.
    return TrimBlanks(text);
}

// The name is first brought to the form an element bears. It is then split by SplitNameIndex into
// m_base and m_index, so two names that differ only in end blanks or line breaks give the same
// identity.
TNameIdentity::TNameIdentity(const QString& name)
{
    SplitNameIndex(ElementNameText(name), m_base, m_index);
}

// The index must be equal, and the bases must be equal under SameTextAscii. NameKey builds its set
// keys from LowerAscii of the base, and it relies on this rule to tell names apart the same way.
bool TNameIdentity::Matches(const QString& name) const
{
    QString base;
    int index = 0;
    // The names elements bear are made so already: most are split as they are.
    SplitNameIndex(IsPlainName(name) ? name : ElementNameText(name), base, index);
    return index == m_index && SameTextAscii(base, m_base);
}

// SameBase ignores the index. Two names with the same base and different indexes agree here, but
// they do not agree in Matches.
bool TNameIdentity::SameBase(const TNameIdentity& other) const
{
    return SameTextAscii(m_base, other.m_base);
}

// The constructor always normalises a, and Matches normalises b unless b is already plain. A plain
// name is unchanged by ElementNameText, so both sides are compared in the same form and swapping
// the arguments does not change the result.
bool SameElementName(const QString& a, const QString& b)
{
    return TNameIdentity(a).Matches(b);
}

// ---- Finding ------------------------------------------------------------------

namespace {
// The search is depth-first and pre-order: e itself, then each child subtree in order, then, only
// with includeTrash, the trash subtrees. The flag is passed down, so the trash of every child is
// searched before e's own trash. The first match in this order wins, so of two namesakes the one
// nearer the front of the tree is returned.
TElement* FindNamed(TElement* e, const TNameIdentity& name, bool includeTrash)
{
    if (name.Matches(e->Name()))
        return e;
    for (TElement* c : e->Children())
        if (TElement* r = FindNamed(c, name, includeTrash))
            return r;
    if (includeTrash)
        for (TElement* c : e->TrashList())
            if (TElement* r = FindNamed(c, name, includeTrash))
                return r;
    return nullptr;
}
} // namespace

// The search starts at this element, so the result can be this element itself. With includeTrash,
// trashed elements at any depth are found as well.
TElement* TElement::FindByName(const QString& name, bool includeTrash)
{
    // A typed name with a character the file cannot hold finds the element
    // that bears it with "?"; one with a blank at an end finds the element
    // that bears it without (see ElementNameText).
    return FindNamed(this, TNameIdentity(name), includeTrash);
}

namespace {
// The first element below e (e itself first, then the children, then, with
// includeTrash, the trash) that bears the name and that accept takes.
template <class Accept>
TElement* FindNamedWhere(TElement* e, const TNameIdentity& name, const Accept& accept, bool includeTrash = false)
{
    // accept is consulted only after the name matches. An element whose name matches but which
    // accept refuses does not end the search: its children are still searched below it.
    if (name.Matches(e->Name()) && accept(e))
        return e;
    for (TElement* c : e->Children())
        if (TElement* r = FindNamedWhere(c, name, accept, includeTrash))
            return r;
    // includeTrash defaults to false. ResolveLinkName passes no flag, so link targets are only
    // looked for outside the trash there.
    if (includeTrash)
        for (TElement* c : e->TrashList())
            if (TElement* r = FindNamedWhere(c, name, accept, includeTrash))
                return r;
    return nullptr;
}
} // namespace

namespace {
// The first element read whose file gave it the name (the very text, then
// the same name by the rule of names) and that accept takes.
template <class Accept>
TElement* FindReadNamed(const TLoadContext& context, const QString& name, const TNameIdentity& identity,
                        const Accept& accept)
{
    // The first pass wants the very text the file gave. An exact hit anywhere in the list
    // therefore beats an earlier element that only matches by the name rule. For example, with
    // "Zone" read for element A and "Zone " read for element B, looking up "Zone " returns B even
    // though A comes first.
    for (const auto& [read, e] : context.NamesRead())
        if (read == name && accept(e))
            return e;
    // The second pass falls back to the name rule (TNameIdentity::Matches) over the same list in
    // the same order.
    for (const auto& [read, e] : context.NamesRead())
        if (identity.Matches(read) && accept(e))
            return e;
    return nullptr;
}
} // namespace

// The order of the search depends on the context. When the context holds names read (a load), the
// names as the file gave them come first, and after them the tree, limited to elements the context
// did not read. Otherwise the LinkNamesFirstAmong subtrees are searched first and the whole search
// root after them. In every case the building is refused, and so is anything AcceptsLinkNamed
// refuses.
TElement* TElement::ResolveLinkName(const QString& name, const TLoadContext& context) const
{
    const TNameIdentity identity(name);
    // A name whose identity has an empty base and index 0 names no element, so it resolves to
    // nullptr without any search.
    if (identity.Base().isEmpty() && identity.Index() == 0)
        return nullptr;
    // The building is never a link: a building that bears a zone's name
    // leaves the zone's surfaces linked to the zone.
    const auto accept = [this](const TElement* e) {
        return e->ElementType() != eltElemBuilding && AcceptsLinkNamed(e);
    };
    // A read element that sits in a trash is never found through the file's names.
    // ResolveLinkWithinSameTrash handles links between trashed elements.
    const auto acceptRead = [&](const TElement* e) { return !e->WithinTrash() && accept(e); };
    // A non-empty list of names read means this call is resolving the links of a file that was
    // just read.
    if (!context.NamesRead().isEmpty()) {
        // The file's names name the elements read; a name made unique on
        // reading is no name of the file.
        if (TElement* target = FindReadNamed(context, name, identity, acceptRead))
            return target;
        // The fallback searches the tree, but only among elements the context does not count as
        // read. Those are found by the names the file gave them, through FindReadNamed, and never
        // by a name made unique on reading.
        TElement* root = const_cast<TElement*>(this)->LinkSearchRoot();
        // LinkSearchRoot is not const, hence the cast. If there is no search root, the link stays
        // unresolved.
        return root ? FindNamedWhere(root, identity, [&](const TElement* e) { return !context.WasRead(e) && accept(e); })
                    : nullptr;
    }
    // The subtrees are tried in the order the context lists them, and a trashed one is skipped. A
    // namesake inside one of them therefore wins over one elsewhere in the tree.
    for (TElement* subtree : context.LinkNamesFirstAmong())
        if (!subtree->WithinTrash())
            if (TElement* target = FindNamedWhere(subtree, identity, accept))
                return target;
    // The last step searches the whole root with the same accept. Subtrees that were already
    // searched can only fail again here.
    TElement* root = const_cast<TElement*>(this)->LinkSearchRoot();
    return root ? FindNamedWhere(root, identity, accept) : nullptr;
}

// Resolves a link only for an element inside a trash. The target must lie under the same trashed
// ancestor and must not be the element itself, so links never cross from one trashed subtree into
// another.
TElement* TElement::ResolveLinkWithinSameTrash(const QString& name, const TLoadContext& context) const
{
    const TElement* trashed = TrashedAncestor();
    const TNameIdentity identity(name);
    // An element outside the trash, or an empty name, resolves to nullptr.
    if (!trashed || (identity.Base().isEmpty() && identity.Index() == 0))
        return nullptr;
    const auto accept = [&](const TElement* e) {
        return e != this && e->TrashedAncestor() == trashed && AcceptsLinkNamed(e);
    };
    // When names were read, the file's names are the only search. Unlike ResolveLinkName, there is
    // no fallback to the tree here.
    if (!context.NamesRead().isEmpty())
        return FindReadNamed(context, name, identity, accept);
    // The search starts from the trashed ancestor and passes true for trash lists, since that
    // ancestor and everything under it is held in a trash.
    return FindNamedWhere(const_cast<TElement*>(trashed), identity, accept, true);
}

// The names the file gave under elem_adj_restore are used once. After this call they are gone,
// whether a target was found or not.
void TElement::ResolveLinkToRestoreRead(const TLoadContext& context)
{
    if (!m_linksRead || m_linksRead->Restore.isEmpty())
        return;
    // std::exchange leaves Restore empty, so a second call returns at the check at the top.
    const QStringList names = std::exchange(m_linksRead->Restore, {});
    // A trash writes one line, for an element in the tree without a link,
    // naming an element in a trash that the element could link to.
    TElement* target = nullptr;
    // A target is only looked for when there is exactly one name, the element has no link yet and
    // the name has a base. In any other case, such as two names or an element that is already
    // linked, every name is dropped with one warning.
    if (names.size() == 1 && !m_link && !TNameIdentity(names.first()).Base().isEmpty()) {
        const TNameIdentity identity(names.first());
        // If the element is itself in a trash, the candidate may be anywhere. Otherwise the
        // candidate must be within a trash. In both cases the candidate must not be the element,
        // must not lie below it and must not be the building.
        const bool within = WithinTrash();
        const auto accept = [&](const TElement* e) {
            return e != this && !e->IsWithin(this) && e->ElementType() != eltElemBuilding
                   && (within || e->WithinTrash()) && AcceptsLinkToRestore(e);
        };
        // The file's names are tried first. The tree, trash included, is searched only when the
        // context holds no names read.
        target = FindReadNamed(context, names.first(), identity, accept);
        if (!target && context.NamesRead().isEmpty())
            if (TElement* root = LinkSearchRoot())
                target = FindNamedWhere(root, identity, accept, true);
    }
    // The link is kept first, and only then does TakeInheritedForRestoreRead run, so it runs once
    // the link is in place.
    if (target) {
        KeepLinkToRestore(target);
        TakeInheritedForRestoreRead();
    } else {
        // The names are joined with "\", \"" so that the quotes of the warning text enclose the
        // whole list: the names A and B appear as A", "B inside the outer pair.
        WarnLinkToRestoreDropped(names.join(QStringLiteral("\", \"")));
    }
}

// Unlike ResolveLinkToRestoreRead, this does not require the candidate to be in a trash. It also
// searches the tree, trash included, even when names were read, but only among elements the
// context does not count as read.
void TElement::KeepLinkToRestoreNamed(const QString& name, const TLoadContext& context)
{
    const TNameIdentity identity(name);
    if (identity.Base().isEmpty() && identity.Index() == 0)
        return;
    const auto accept = [&](const TElement* e) {
        return e != this && !e->IsWithin(this) && e->ElementType() != eltElemBuilding && AcceptsLinkToRestore(e);
    };
    // The names as the file gave them come first, so an element renamed on reading is still found
    // by its name in the file.
    TElement* target = FindReadNamed(context, name, identity, accept);
    if (!target)
        if (TElement* root = LinkSearchRoot())
            target = FindNamedWhere(
                root, identity, [&](const TElement* e) { return !context.WasRead(e) && accept(e); }, true);
    if (target) {
        KeepLinkToRestore(target);
        TakeInheritedForRestoreRead();
    } else {
        WarnLinkToRestoreDropped(name);
    }
}

// Without core services no warning is given and the dropped link goes unreported.
void TElement::WarnLinkToRestoreDropped(const QString& name) const
{
    if (TCoreServices* core = Core())
        core->AddWarning(FormatText(
            TranslateText(QStringLiteral("LinkToRestoreDropped"),
                          QStringLiteral(u"%s\u00a0: le lien à rétablir vers «\u00a0%s\u00a0» (elem_adj_restore) ne désigne aucun "
                                         u"élément de la corbeille auquel il pouvait être lié\u00a0; il est ignoré")),
            {Variant(m_name), Variant(name)}));
}

// ---- Names made unique on reading ----------------------------------------------------

namespace {
// The order is pre-order: an element, then its children, then its trash subtrees.
// MakeNamesReadUnique renames the later of two namesakes, so this order decides which one keeps
// its name.
void CollectInTreeOrder(TElement* e, QList<TElement*>& list)
{
    list.append(e);
    for (TElement* c : e->Children())
        CollectInTreeOrder(c, list);
    for (TElement* c : e->TrashList())
        CollectInTreeOrder(c, list);
}

// The key is the base lowered in its ASCII letters, a \x01 separator and the index. The separator
// keeps the two parts apart: base "a1" with index 2 and base "a" with index 12 give different
// keys, where plain joining would give "a12" for both.
QString NameKey(const QString& name)
{
    const TNameIdentity identity(name);
    return LowerAscii(identity.Base()) + QChar(u'\x01') + QString::number(identity.Index());
}
} // namespace

// projectBoreIt chooses the message. True means the open project already held the name (a merge);
// false means an element read earlier from the same file held it.
void WarnNameMadeOnRead(const QString& nameInFile, const QString& madeName, bool projectBoreIt)
{
    TCoreServices* core = Core();
    if (!core)
        return;
    core->AddWarning(FormatText(
        projectBoreIt ? core->Translate(QStringLiteral("MergedNameTaken"),
                                        QStringLiteral(u"Le projet a déjà un élément nommé «\u00a0%s\u00a0»\u00a0: "
                                                       u"celui du fichier importé est renommé «\u00a0%s\u00a0»"))
                      : core->Translate(QStringLiteral("NameMadeUnique"),
                                        QStringLiteral(u"Le nom «\u00a0%s\u00a0» est déjà celui d'un autre élément du "
                                                       u"fichier\u00a0: l'élément est renommé «\u00a0%s\u00a0»")),
        {Variant(nameInFile), Variant(madeName)}));
}

// Collects the read subtrees in tree order and records for each element the name the file gave it.
// Each element that clashes, by NameKey, with an element earlier in the file or, on a merge, with
// an element of the open project is renamed through root.UniqueName. A warning is raised for each
// rename and *renamed is set. The returned context carries the file's names, so that links written
// in the file still find the renamed elements.
TLoadContext MakeNamesReadUnique(TElement& root, const QList<TElement*>& read, const TBlockReader& file, bool merge,
                                 bool* renamed)
{
    QList<TElement*> elements;
    for (TElement* e : read)
        CollectInTreeOrder(e, elements);
    // The names the project bore before the reading: a merge reads into an
    // open project.
    QSet<QString> before;
    // Only a merge reads into a project that already holds elements. For a plain read, before
    // stays empty.
    if (merge) {
        // The read elements are already in root's tree. Without this set they would clash with
        // their own names.
        const QSet<const TElement*> readSet(elements.cbegin(), elements.cend());
        QList<TElement*> open;
        CollectInTreeOrder(&root, open);
        // The building's name is left out of the keys the project bore, in the same way the loop
        // below skips it.
        for (const TElement* e : std::as_const(open))
            if (!readSet.contains(e) && e->ElementType() != eltElemBuilding)
                before.insert(NameKey(e->Name()));
    }
    QList<std::pair<QString, TElement*>> names;
    QSet<QString> taken;
    for (TElement* e : std::as_const(elements)) {
        // The pair is recorded before any rename below, so it keeps the name the file gave even
        // when the element then bears a made name.
        names.append({file.NameRead(e, e->Name()), e});
        // The building's name is the project's: no link names it, and its
        // editor lets it bear the name of one of its elements.
        if (e->ElementType() == eltElemBuilding)
            continue;
        const QString key = NameKey(e->Name());
        // For example, if two read elements are both named "Wall", the first puts its key in taken
        // and keeps its name, and the second hits the key and is renamed.
        if (taken.contains(key) || before.contains(key)) {
            const QString old = e->Name();
            e->Rename(root.UniqueName(old));
            if (renamed)
                *renamed = true;
            // A key found both in taken and in before counts as the project's, so on a merge the
            // merge message is the one given.
            WarnNameMadeOnRead(old, e->Name(), before.contains(key));
        }
        // The key of the name now borne is recorded, so a later element of the file that bears a
        // made name is renamed in its turn.
        taken.insert(NameKey(e->Name()));
    }
    // Only a merge passes the read elements on to the context; a plain read passes an empty list.
    TLoadContext context(merge ? read : QList<TElement*>());
    context.SetNamesRead(std::move(names));
    return context;
}

// flags bit 1 searches deeper than the children, and bit 2 also searches the trash lists. The
// trash of descendants is only reached with both bits set (3). This element's own guid is never
// compared, each child is compared before its subtree is searched, and an empty guid finds
// nothing.
TElement* TElement::FindByGuid(const QString& guid, int flags)
{
    if (guid.isEmpty())
        return nullptr;
    // A child's subtree, its own trash included when bit 2 is set, is searched before the next
    // child is compared.
    for (TElement* c : m_children) {
        if (SameTextAscii(c->m_guid, guid))
            return c;
        if (flags & 1)
            if (TElement* r = c->FindByGuid(guid, flags))
                return r;
    }
    if (flags & 2) {
        for (TElement* c : m_trash) {
            if (SameTextAscii(c->m_guid, guid))
                return c;
            if (flags & 1)
                if (TElement* r = c->FindByGuid(guid, flags))
                    return r;
        }
    }
    return nullptr;
}

// ---- Counting and collecting ---------------------------------------------------------

int TElement::DescendantCount() const
{
    // Counts every element below this one through the children only. This element and trashed
    // elements are not counted.
    int n = 0;
    for (const TElement* c : m_children)
        n += 1 + c->DescendantCount();
    return n;
}

// This element is counted first and its children's subtrees after it. Trash lists take no part.
void TElement::CountTreeByType(TElementTypeCounters& counters) const
{
    CountByType(counters);
    CountDescendantsByType(counters);
}

void TElement::CountDescendantsByType(TElementTypeCounters& counters) const
{
    for (const TElement* c : m_children)
        c->CountTreeByType(counters);
}

// The children's subtrees are collected in pre-order. For a zone, the elements that refer to it
// are collected after them, each with its own subtree.
void TElement::CollectDescendants(QList<TElement*>& list)
{
    // Read through a const view: a list shared with a copy would otherwise be
    // copied before it is read.
    for (TElement* c : std::as_const(m_children)) {
        list.append(c);
        c->CollectDescendants(list);
    }
    if (IsZoneType(ElementType())) {
        // The loop walks a copy of the referrer list taken before it starts, so it does not depend
        // on m_referrers staying the same during the recursive calls.
        const QList<TElement*> referrers = m_referrers;
        for (TElement* r : referrers) {
            // A referrer that is already in the list, for example one of the zone's own
            // descendants, is neither added twice nor searched again.
            if (!list.contains(r)) {
                list.append(r);
                r->CollectDescendants(list);
            }
        }
    }
}

// ---- Copying --------------------------------------------------------------------------

void TElement::CopyTo(TElement* destination) const
{
    // The properties, then the data, are copied first, and the import marks after them, so the
    // copy stands on the check list just as the original does.
    CopyPropertiesTo(destination);
    CopyDataTo(destination);
    // A copy holds the same values: they wait for the user as well.
    destination->m_importChecks = m_importChecks;
}

TElement* TElement::Duplicate(TElement* newParent) const
{
    // If newParent is this element or lies below it, the copy joins the tree this loop walks.
    // Taking the child list first keeps the copy from being copied into itself.
    const QList<TElement*> children = m_children;   // before the copy may join them
    TCoreServices* core = Core();
    // A model's name is made unique against the building when core services hold one; every other
    // element's name is made unique against its own root.
    const TElement* root = m_isModel && core && core->Building() ? core->Building() : Root();
    // The unique name is worked out before the copy exists, so the copy does not take part in its
    // own clash test.
    const QString name = root->UniqueName(m_name);
    TElement* copy = CreateNew(ElementClass(), newParent);
    copy->Rename(name);
    CopyTo(copy);
    // Each child's copy gets a unique name of its own and is announced to the core before its
    // parent's copy is announced.
    for (const TElement* c : children)
        c->Duplicate(copy);
    if (core)
        core->ElementChanged(copy);
    return copy;
}

// ---- Checks -------------------------------------------------------------------------------

bool TElement::CheckMessage(bool failed, bool& anyFailed, QStringList* errors, const QString& key,
                            const QString& frenchDefault) const
{
    // The return convention: false when nothing failed. True means it failed and no list was asked
    // for, which tells the caller it may stop at once. When a list is given, the message is
    // appended and false is returned so that checking goes on. anyFailed is set in both failing
    // cases.
    if (!failed)
        return false;
    anyFailed = true;
    if (!errors)
        return true;
    QString message = TranslateText(QStringLiteral("staErr") + key, frenchDefault);
    // Only the first %s is replaced by the element's name.
    const qsizetype at = message.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        message.replace(at, 2, m_name);
    else {
        // The name in front, as each language sets it off; a dictionary
        // without the pattern keeps the message whole.
        QString named = TranslateText(QStringLiteral("staErrNamed"), QStringLiteral("%1\u00a0: %2"));
        // A translated pattern that lacks %1 or %2 is replaced by the built-in one. For example,
        // the name "Zone 1" with the message "U too high" gives "Zone 1 : U too high", with a
        // no-break space before the colon.
        if (!named.contains(QStringLiteral("%1")) || !named.contains(QStringLiteral("%2")))
            named = QStringLiteral("%1\u00a0: %2");
        // Both arguments are put in by one arg call, in a single pass, so a name that holds "%2"
        // is not filled in a second time.
        message = named.arg(m_name, message);
    }
    errors->append(message);
    return false;
}

// The same return convention as CheckMessage. The name is not inserted automatically; the caller
// passes it among the arguments.
bool TElement::CheckMessageFmt(bool failed, bool& anyFailed, QStringList* errors,
                               const QString& key, const QString& frenchDefault,
                               const QList<Variant>& arguments) const
{
    if (!failed)
        return false;
    anyFailed = true;
    if (!errors)
        return true;
    errors->append(FormatText(TranslateText(QStringLiteral("staErr") + key, frenchDefault), arguments));
    return false;
}

// NormSet is a bit mask indexed by calculation type, and 0 means every calculation reads the
// property. For example, a NormSet of 64 (bit 6) is read only when calcType is 6. A calcType
// outside 0..7 reads only properties whose NormSet is 0.
bool TElement::CalculationReads(int index, int calcType) const
{
    const unsigned char norms = PropertyInfo(index).NormSet;
    return norms == 0 || (calcType >= 0 && calcType < 8 && ((norms >> calcType) & 1) != 0);
}

// Looks only at real and real-list properties that the calculation reads and that the kind's check
// has not already named (told). The first number that IsBuildingFigure rejects gives one message,
// and the scan moves on to the next property. The result is true only when errors is null and
// something failed, so the caller can stop early.
bool TElement::CheckFiguresFormed(int calcType, bool& anyFailed, QStringList* errors, const QList<int>& told) const
{
    const int count = static_cast<int>(m_props.size());
    for (int index = 0; index < count; ++index) {
        const TPropertyInfo& info = PropertyInfo(index);
        if (info.Kind != pkReal && info.Kind != pkRealList)
            continue;
        // A figure the calculation does not read holds nothing back; one the
        // kind's check named is named once.
        if (told.contains(index) || !CalculationReads(index, calcType))
            continue;
        const Variant value = EffectiveValue(index);
        std::vector<double> numbers;
        // Only the number items of a list are tested; text items in it are passed over.
        if (value.isArray()) {
            for (const Variant& item : value.items())
                if (item.isNumber())
                    numbers.push_back(item.toReal());
        } else if (value.isNumber()) {
            numbers.push_back(value.toReal());
        }
        for (const double x : numbers) {
            if (IsBuildingFigure(x))
                continue;
            // The value as short as it reads (never hundreds of digits), named
            // as its field is captioned and in the unit the field shows.
            const QString shown = FigureInCaptionUnit(*this, info.Key, x);
            // A figure no window shows: where the user corrects it.
            if (NoWindowShows(*this, info.Key)) {
                // When there is no error list, true comes back from CheckMessageFmt and the whole
                // check ends here. When there is a list, the break moves on to the next property.
                if (CheckMessageFmt(true, anyFailed, errors, QStringLiteral("HiddenFigureBeyondBuilding"),
                                    QStringLiteral(u"%1\u00a0: «\u00a0%2\u00a0» = %3 n'est la valeur d'aucun "
                                                   u"bâtiment\u00a0; le calcul ne peut pas former ses résultats. "
                                                   u"Aucune fenêtre ne montre cette valeur\u00a0: corrigez-la dans le "
                                                   u"fichier du projet, à la ligne «\u00a0%4\u00a0» de l'élément."),
                                    {Variant(m_name), Variant(PropertyCaption(*this, index)), Variant(shown),
                                     Variant(info.Key)}))
                    return true;
                break;
            }
            if (CheckMessageFmt(true, anyFailed, errors, QStringLiteral("FigureBeyondBuilding"),
                                QStringLiteral(u"%1\u00a0: «\u00a0%2\u00a0» = %3 n'est la valeur d'aucun bâtiment\u00a0; "
                                               u"le calcul ne peut pas former ses résultats. Corrigez-la."),
                                {Variant(m_name), Variant(PropertyCaption(*this, index)), Variant(shown)}))
                return true;
            break;   // one line per property
        }
    }
    return false;
}

// The core's calculation type, when there is a core, overrides the argument. The result is the
// element's own non-zero result when it has one, 2 when only descendants failed, and 0 when
// nothing failed. Without an error list the walk stops at the first failure, its own first and
// then the first failing child; with a list every element is checked so that every message is
// collected.
int TElement::CheckTree(int calcType, QStringList* errors)
{
    if (TCoreServices* core = Core())
        calcType = core->CalcType();
    int own = Check(calcType, errors);
    // Values an import put in place stand on the list until the user has
    // seen them.
    if (own == 0 || errors) {
        const QStringList marks = ImportCheckMessages(calcType);
        if (!marks.isEmpty()) {
            if (errors)
                errors->append(marks);
            // Pending marks turn an element that passed its own check into a failing one with the
            // result 1.
            if (own == 0)
                own = 1;
        }
    }
    if (!errors && own != 0)
        return own;
    bool below = false;
    // The children are walked from a copy of the list taken before the loop.
    const QList<TElement*> children = m_children;
    for (TElement* c : children) {
        // The break only happens without an error list; with a list every child is still checked
        // so its messages are gathered.
        if (c->CheckTree(calcType, errors) != 0) {
            below = true;
            if (!errors)
                break;
        }
    }
    // The element's own result wins over the 2 that only tells of failures below it.
    if (own != 0)
        return own;
    return below ? 2 : 0;
}

// ---- Values an import put in ----------------------------------------------------------

bool TElement::SettlesImportCheck(int) const { return false; }

// Any earlier marks are discarded. An empty check leaves the element with no marks at all.
void TElement::SetImportCheck(const QStringList& check)
{
    m_importChecks.clear();
    AddImportCheck(check);
}

// An empty list is never added. Every mark added through here therefore has a first item, its
// kind, which DropImportChecks and SettleUnreadable read with first().
void TElement::AddImportCheck(const QStringList& check)
{
    if (!check.isEmpty())
        m_importChecks.append(check);
}

void TElement::DropImportChecks(const char* kind)
{
    // Every mark whose kind equals the given kind is removed, whatever its other items are.
    m_importChecks.removeIf([kind](const QStringList& check) { return check.first() == QLatin1String(kind); });
}

// An unreadable mark holds triples after its kind: key, the file's text and the value put in
// place. For the property's key, the first matching triple is removed from each such mark. A mark
// left with only its kind is then dropped. For example, {ikUnreadable, "U", "abc", "0.3"} settled
// for U becomes {ikUnreadable} and is removed.
void TElement::SettleUnreadable(int index)
{
    if (m_importChecks.isEmpty() || index < 0 || static_cast<std::size_t>(index) >= m_props.size())
        return;
    const QString key = PropertyInfo(index).Key;
    for (QStringList& check : m_importChecks) {
        if (check.first() != QLatin1String(ikUnreadable))
            continue;
        // The test i + 2 < size takes only whole triples, so a short tail of items is never read
        // as a key.
        for (qsizetype i = 1; i + 2 < check.size(); i += 3)
            if (check.at(i) == key) {
                check.remove(i, 3);
                break;
            }
    }
    m_importChecks.removeIf([](const QStringList& check) {
        return check.size() == 1 && check.first() == QLatin1String(ikUnreadable);
    });
}

namespace {
// The data module's answer to a library question, set once at its start.
template <typename F>
F& LibraryHook()
{
    // Each hook type has one function-local static, so the two hooks are separate objects. Each
    // stays empty until its setter runs, and callers test it before calling.
    static F f;
    return f;
}
TLibraryConfirmFunction& LibraryConfirmFunction() { return LibraryHook<TLibraryConfirmFunction>(); }
TLibraryEntryFunction& LibraryEntryFunction() { return LibraryHook<TLibraryEntryFunction>(); }
} // namespace

void SetLibraryConfirmFunction(TLibraryConfirmFunction f) { LibraryConfirmFunction() = std::move(f); }
void SetLibraryEntryFunction(TLibraryEntryFunction f) { LibraryEntryFunction() = std::move(f); }

// which selects the marks; an empty filter takes them all. A selected library-copy mark is offered
// to the confirm hook and stays when the hook refuses it. With no confirm hook set, kept stays
// empty, so every selected mark is removed, library copies included.
void TElement::ConfirmImportCheck(const TMarkFilter& which)
{
    // What the user confirmed of the libraries is the user's from now on; a
    // mark the libraries refuse, or cannot write, stays on the check list.
    QList<QStringList> kept;
    const QList<QStringList> checks = m_importChecks;
    if (LibraryConfirmFunction())
        for (const QStringList& check : checks)
            if ((!which || which(check)) && check.value(0) == QLatin1String(ikLibraryCopy)
                && !LibraryConfirmFunction()(check))
                kept.append(check);
    // The element is only flagged as modified, and only announced to the core, when at least one
    // mark was removed.
    const qsizetype before = m_importChecks.size();
    m_importChecks.removeIf(
        [&](const QStringList& check) { return (!which || which(check)) && !kept.contains(check); });
    if (m_importChecks.size() == before)
        return;
    m_modified = true;
    if (TCoreServices* core = Core())
        core->ElementChanged(this);
}

namespace {

// A figure of a mark as the windows show it: a number rounded to the three
// decimals of the system windows' figures, a text as it stands.
QString MarkFigureText(const QString& text)
{
    // A number is rounded to 3 decimals and written by SBEMFloatText; for example, "0.12345" reads
    // as 0.123. A text that does not read as a finite number, NaN and infinity included, is
    // returned as it was given.
    double x = 0;
    if (!TryTextToFloat(text.trimmed(), x) || !std::isfinite(x))
        return text;
    return SBEMFloatText(RoundDecimals(x, 3));
}

// Whether the file's text and a written value are one value: numbers as
// numbers, words without regard to case.
bool SameMarkValue(const QString& file, const QString& written)
{
    // The tolerance is relative and at least absolute 1e-9. Values 1000 and 1000.0000005 differ by
    // 5e-7, within 1e-9 × 1000 = 1e-6, so they are the same value. Values 0.1 and 0.1000001 differ
    // by 1e-7, more than 1e-9, so they are not. Texts that are not both numbers are compared
    // dequoted.
    double a = 0;
    double b = 0;
    if (TryTextToFloat(file.trimmed(), a) && TryTextToFloat(written.trimmed(), b))
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    return SameTextAscii(Dequote(file.trimmed()), Dequote(written.trimmed()));
}

// What the engine gets now under a key of the element's SBEM object
// (TElement::SBEMValueNow); false when that cannot be told.
using TValueNow = std::function<bool(const QString& key, QString& value, bool& entered)>;
// Why the value under a key cannot reach the engine now
// (TElement::SBEMValueRefusal); empty when it can.
using TRefusalNow = std::function<QString(const QString& key)>;

// A value of the file that the program's cannot replace: the file's key and
// words, and why, as one item of a mark's line.
// A key as a line shows it. The value of a construction or glass object
// is marked as the file names it, 'CONSTRUCTION "name" KEY': the type and the
// key as the file writes them, the name in the quotes of the user's language.
QString ShownImportKey(const QString& key)
{
    // The pattern is an upper-case type word, a quoted name and a final key with no space or
    // quote. The greedy middle group lets a name that holds quotes still match up to the last
    // quote before the key. The expression is static, so it is compiled once.
    static const QRegularExpression objectKey(QStringLiteral("^([A-Z][A-Z0-9-]*) \"(.*)\" ([^ \"]+)$"));
    const QRegularExpressionMatch m = objectKey.match(key);
    if (!m.hasMatch())
        return key;
    return FormatText(TElement::TranslateText(QStringLiteral("staErrImportObjectKey"),
                                              QStringLiteral(u"%1 «\u00a0%2\u00a0» %3")),
                      {Variant(m.captured(1)), Variant(m.captured(2)), Variant(m.captured(3))});
}

// The key is shown through ShownImportKey, the file's words are quoted and the reason given by
// refusalNow follows them.
QString RefusedValueText(const QString& key, const QString& words, const QString& refusal)
{
    return FormatText(TElement::TranslateText(QStringLiteral("staErrImportRefusedValue"),
                                              QStringLiteral(u"%1 (le fichier\u00a0: «\u00a0%2\u00a0»)\u00a0: %3")),
                      {Variant(ShownImportKey(key)), Variant(words), Variant(refusal)});
}

// The lines of a mark: the values taken in place of the file's, then those
// that cannot be taken, each key once; each message on a line of its own.
QString MarkLineWithRefusals(const QString& name, const QString& taken, const QStringList& refused)
{
    // The taken sentence comes first and the refused one second, joined by '\n'.
    // ImportCheckMessages splits there, so each becomes a line of its own on the check list. Both
    // empty give an empty text, and so no line.
    QStringList sentences;
    if (!taken.isEmpty())
        sentences << taken;
    if (!refused.isEmpty()) {
        // Each language sets off its semicolon its own way.
        const QString pair = TElement::TranslateText(QStringLiteral("JoinedBySemicolon"), QStringLiteral(u"%1\u00a0; %2"));
        // The items are folded through the pair pattern: a, b and c give pair(pair(a, b), c), that
        // is "a ; b ; c".
        QString items = refused.first();
        for (qsizetype i = 1; i < refused.size(); ++i)
            items = pair.arg(items, refused.at(i));
        sentences << FormatText(TElement::TranslateText(QStringLiteral("staErrImportRefused"),
                                                        QStringLiteral(u"%1\u00a0: %2.")),
                                {Variant(name), Variant(items)});
    }
    return sentences.join(QLatin1Char('\n'));
}

// The check-list line of one mark of the element named name. A mark of
// values given in place of the file's quotes what the engine gets at the
// time it is read (valueNow), and says nothing once nothing is replaced.
QString ImportCheckLine(const TElement& element, const QString& name, const QStringList& check, int calcType,
                        const TValueNow& valueNow, const TRefusalNow& refusalNow)
{
    // %1 is the element's name and %2 onward are the mark's items from index 1 on. Padding to six
    // gives every placeholder up to %6 a value, so a mark with fewer items still fills each
    // message.
    const QString kind = check.first();
    QList<Variant> arguments{Variant(name)};
    for (qsizetype i = 1; i < check.size(); ++i)
        arguments.append(Variant(check.at(i)));
    while (arguments.size() < 6)
        arguments.append(Variant(QString()));
    const auto message = [&](const char* key, const QString& frenchDefault) {
        return FormatText(TElement::TranslateText(QStringLiteral("staErr") + QLatin1String(key), frenchDefault),
                          arguments);
    };
    // named means the mark's first value, %2, is not empty.
    const bool named = check.size() > 1 && !check.at(1).isEmpty();
    // The order of the tests decides the message. The glass mark with an empty item 2 is tested
    // before the plain "no glass" case, so {ikGlass, "", ""} gives ImportGlassNone rather than
    // ImportNoGlass.
    if (kind == QLatin1String(ikConstruction) && !named)
        return message("ImportNoConstruction",
                       QStringLiteral(u"%1\u00a0: le fichier importé ne lui donne pas de construction\u00a0; le calcul prend "
                                      u"U = %3 W/(m²·K) et Cm = %4 / %5 kJ/(m²·K). Donnez-lui une construction ou "
                                      u"confirmez ces valeurs."));
    if (kind == QLatin1String(ikGlass) && check.value(2).isEmpty())
        return message("ImportGlassNone",
                       QStringLiteral(u"%1\u00a0: le fichier importé ne lui donne aucun vitrage qu'il définit\u00a0; la "
                                      u"fenêtre n'a pas de vitrage. Choisissez son vitrage ou confirmez-la ainsi."));
    if (kind == QLatin1String(ikGlass) && !named)
        return message("ImportNoGlass",
                       QStringLiteral(u"%1\u00a0: le fichier importé ne lui donne pas de vitrage\u00a0; le calcul prend le "
                                      u"vitrage «\u00a0%3\u00a0». Choisissez son vitrage ou confirmez celui-ci."));
    // An empty item 2 (%3) means no glazing stands in for the one not held; otherwise item 2 names
    // the standard glazing used.
    if (kind == QLatin1String(ikGlazingNotHeld) && check.value(2).isEmpty())
        return message("GlazingNotHeldNone",
                       QStringLiteral(u"%1\u00a0: le vitrage «\u00a0%2\u00a0» n'est ni dans la bibliothèque ni dans "
                                      u"le projet\u00a0; la fenêtre n'a pas de vitrage et le projet garde ce nom. "
                                      u"Choisissez son vitrage dans sa fenêtre ou confirmez-la ainsi."));
    if (kind == QLatin1String(ikGlazingNotHeld))
        return message("GlazingNotHeld",
                       QStringLiteral(u"%1\u00a0: le vitrage «\u00a0%2\u00a0» n'est ni dans la bibliothèque ni dans "
                                      u"le projet\u00a0; le calcul prend le vitrage standard «\u00a0%3\u00a0» et le "
                                      u"projet garde ce nom. Choisissez son vitrage dans sa fenêtre ou confirmez "
                                      u"celui-ci."));
    if (kind == QLatin1String(ikConstruction))
        return message("ImportConstruction",
                       QStringLiteral(u"%1\u00a0: la construction «\u00a0%2\u00a0» n'existe pas dans le fichier importé\u00a0; le calcul "
                                      u"prend U = %3 W/(m²·K) et Cm = %4 / %5 kJ/(m²·K). Donnez-lui une construction "
                                      u"ou confirmez ces valeurs."));
    if (kind == QLatin1String(ikGlass))
        return message("ImportGlass",
                       QStringLiteral(u"%1\u00a0: le vitrage «\u00a0%2\u00a0» n'existe pas dans le fichier importé\u00a0; le calcul prend "
                                      u"le vitrage «\u00a0%3\u00a0». Choisissez son vitrage ou confirmez celui-ci."));
    if (kind == QLatin1String(ikActivity)) {
        // For any other calculation type the mark gives no line, but it stays on the element.
        if (calcType != 6)
            return QString();   // the activity bears on the SBEM calculation only
        // The file's own words for the activity: its number and, when it
        // gave one, its name (%5).
        if (!named)
            return message("ImportNoActivity",
                           QStringLiteral(u"%1\u00a0: le fichier importé ne lui donne pas d'activité\u00a0; la zone est "
                                          u"calculée avec l'activité «\u00a0%3\u00a0» (%4). Choisissez son activité ou "
                                          u"confirmez celle-ci."));
        // Item 4 (%5) is the activity's name in the file; when it is empty the message gives only
        // the activity's number.
        if (!check.value(4).isEmpty())
            return message("ImportActivityNotHeldNamed",
                           QStringLiteral(u"%1\u00a0: la table des activités du programme ne contient pas l'activité %2 "
                                          u"«\u00a0%5\u00a0» du fichier importé\u00a0; la zone est calculée avec l'activité «\u00a0%3\u00a0» "
                                          u"(%4). Choisissez son activité ou confirmez celle-ci."));
        return message("ImportActivityNotHeld",
                       QStringLiteral(u"%1\u00a0: la table des activités du programme ne contient pas l'activité %2 du "
                                      u"fichier importé\u00a0; la zone est calculée avec l'activité «\u00a0%3\u00a0» (%4). "
                                      u"Choisissez son activité ou confirmez celle-ci."));
    }
    if (kind == QLatin1String(ikDamaged))
        return message("ImportCheckDamaged",
                       QStringLiteral(u"%1\u00a0: une marque des valeurs à confirmer n'a pas pu être lue dans le fichier "
                                      u"du projet («\u00a0%2\u00a0»)\u00a0; vérifiez les valeurs de l'élément, puis confirmez-les."));
    // Outside the Italian family, %4 (arguments[3]) is replaced by the name of the method in
    // force. A calcType outside the known range falls through to the plain StationReplaced
    // message.
    if (kind == QLatin1String(ikStation) && calcType >= 0 && calcType < NormTypeCount
        && NormFamilyOf(calcType) != nfItaly) {
        // The Italian method left: told in the words of the method in force.
        arguments[3] = Variant(TElement::TranslateText(NormNameKey(calcType), NormText(calcType).NormName));
        return message("StationReplacedLeft",
                       QStringLiteral(u"%1\u00a0: la méthode italienne avait remplacé la station «\u00a0%2\u00a0» du "
                                      u"projet par «\u00a0%3\u00a0»\u00a0; le calcul selon %4 prend «\u00a0%3\u00a0». "
                                      u"Reprenez «\u00a0%2\u00a0» ou gardez «\u00a0%3\u00a0»."));
    }
    if (kind == QLatin1String(ikStation))
        return message("StationReplaced",
                       QStringLiteral(u"%1\u00a0: la méthode italienne calcule avec une station italienne\u00a0; la station "
                                      u"«\u00a0%2\u00a0» du projet a été remplacée par «\u00a0%3\u00a0». Choisissez la "
                                      u"station ou confirmez celle-ci."));
    if (kind == QLatin1String(ikEndedEarly))
        return message("ImportEndedEarly",
                       QStringLiteral(u"%1\u00a0: le fichier importé se termine à l'intérieur de %2 «\u00a0%3\u00a0»\u00a0; ce qui "
                                      u"suivait manque au projet. Importez le fichier à nouveau ou confirmez le "
                                      u"projet tel qu'il est."));
    // The mark holds triples: key, the file's words and the value used. What the engine gets now
    // takes the place of the value used, but only when that value was not empty. A refusal is only
    // asked for a value the user did not enter. Then the words decide the wording: empty words
    // give "absent from the file", an empty value gives "program value", and otherwise both are
    // quoted.
    if (kind == QLatin1String(ikDefault)) {
        // Each value: the file's key, the value used and the file's words.
        QStringList values;
        QStringList refused;
        // value() gives an empty text for a missing item, so a short last triple still reads, with
        // empty parts.
        for (qsizetype i = 1; i < check.size(); i += 3) {
            const QString key = check.at(i);
            const QString words = check.value(i + 1);
            QString used = check.value(i + 2);
            QString now;
            bool entered = false;
            if (!used.isEmpty() && valueNow && valueNow(key, now, entered))
                used = now;
            const QString refusal = !used.isEmpty() && !entered && refusalNow ? refusalNow(key) : QString();
            if (!refusal.isEmpty()) {
                refused << RefusedValueText(key, words, refusal);
                continue;
            }
            used = MarkFigureText(used);
            const QList<Variant> parts{Variant(ShownImportKey(key)), Variant(used), Variant(words)};
            const auto part = [&](const char* partKey, const QString& frenchDefault) {
                return FormatText(
                    TElement::TranslateText(QStringLiteral("staErr") + QLatin1String(partKey), frenchDefault), parts);
            };
            if (words.isEmpty())
                values.append(part("ImportValueMissing", QStringLiteral(u"%1 = %2 (absent du fichier)")));
            else if (used.isEmpty())
                values.append(part("ImportValueProgram",
                                   QStringLiteral(u"%1\u00a0: valeur du programme (le fichier\u00a0: «\u00a0%3\u00a0»)")));
            else
                values.append(part("ImportValueRead", QStringLiteral(u"%1 = %2 (le fichier\u00a0: «\u00a0%3\u00a0»)")));
        }
        return MarkLineWithRefusals(
            name,
            values.isEmpty()
                ? QString()
                : FormatText(TElement::TranslateText(QStringLiteral("staErrImportDefaults"),
                                                     QStringLiteral(u"%1\u00a0: l'importation a mis ces valeurs à la place "
                                                                    u"de celles du fichier\u00a0: %2. Corrigez-les ou "
                                                                    u"confirmez-les.")),
                             {Variant(name), Variant(values.join(QStringLiteral(", ")))}),
            refused);
    }
    // A key the element has no property for (index -1) is always shown. A property the calculation
    // does not read is left out. A key with a caption is shown by that caption, with its value in
    // the caption's unit and the file's key beside the file's text.
    if (kind == QLatin1String(ikUnreadable)) {
        // Each value: the key, the file's text, the value put in its place;
        // named as its field is captioned, the file's key beside the file's
        // text.
        QStringList values;
        // Only whole triples are read; a short tail of items is passed over.
        for (qsizetype i = 1; i + 2 < check.size(); i += 3) {
            const QString key = check.at(i);
            // A value the calculation does not read holds nothing back (the
            // load told it).
            const int index = element.PropertyIndex(key);
            if (index >= 0 && !element.CalculationReads(index, calcType))
                continue;
            const QString caption = PropertyCaption(element, key);
            if (!HasPropertyCaption(element, key))
                values.append(FormatText(TElement::TranslateText(QStringLiteral("staErrImportValueRead"),
                                                                 QStringLiteral(u"%1 = %2 (le fichier\u00a0: «\u00a0%3\u00a0»)")),
                                         {Variant(key), Variant(check.at(i + 2)), Variant(check.at(i + 1))}));
            else
                values.append(FormatText(
                    TElement::TranslateText(QStringLiteral("staErrUnreadableValueRead"),
                                            QStringLiteral(u"«\u00a0%1\u00a0» = %2 (le fichier\u00a0: %4 = "
                                                           u"«\u00a0%3\u00a0»)")),
                    {Variant(caption), Variant(ValueTextInCaptionUnit(element, key, check.at(i + 2))),
                     Variant(check.at(i + 1)), Variant(key)}));
        }
        // When every value is one the calculation does not read, the mark gives no line.
        if (values.isEmpty())
            return QString();
        return FormatText(TElement::TranslateText(QStringLiteral("staErrUnreadableValues"),
                                                  QStringLiteral(u"%1\u00a0: le fichier du projet ne donnait pas ces "
                                                                 u"valeurs lisibles\u00a0; le programme a mis à leur "
                                                                 u"place\u00a0: %2. Corrigez-les ou confirmez-les.")),
                          {Variant(name), Variant(values.join(QStringLiteral(", ")))});
    }
    if (kind == QLatin1String(ikLibraryCopy))
        return LibraryCopyLine(name, check);
    // The mark holds groups of four: key, the file's value, the value used and the reason. A group
    // is left out when the engine's value now is the user's own or equals the file's value.
    // Otherwise the value now replaces the value used. A refusal is asked for whether or not the
    // value now could be told.
    if (kind == QLatin1String(ikComputed)) {
        if (calcType != 6)
            return QString();   // values of the SBEM engine's input
        // Each value: the file's key, the value used, the file's value and why.
        QStringList values;
        QStringList refused;
        // value() gives empty items for a short last group, so it still reads, with an empty value
        // used and the default reason text.
        for (qsizetype i = 1; i < check.size(); i += 4) {
            const QString key = check.at(i);
            const QString file = check.value(i + 1);
            QString used = check.value(i + 2);
            QString now;
            bool entered = false;
            if (valueNow && valueNow(key, now, entered)) {
                // The user's own figure, or the file's again: nothing of the
                // file is replaced.
                if (entered || SameMarkValue(file, now))
                    continue;
                used = now;
            }
            // The program's value cannot be used either: said so.
            const QString refusal = refusalNow ? refusalNow(key) : QString();
            if (!refusal.isEmpty()) {
                refused << RefusedValueText(key, file, refusal);
                continue;
            }
            // A value used that is empty: the engine input goes without the line.
            values.append(FormatText(
                used.isEmpty()
                    ? TElement::TranslateText(QStringLiteral("staErrImportDroppedValue"),
                                              QStringLiteral(u"%1\u00a0: non transmis au lieu de %3 (%4)"))
                    : TElement::TranslateText(QStringLiteral("staErrImportComputedValue"),
                                              QStringLiteral(u"%1 = %2 au lieu de %3 (%4)")),
                {Variant(key), Variant(MarkFigureText(used)), Variant(file),
                 Variant(ImportReasonText(check.value(i + 3)))}));
        }
        return MarkLineWithRefusals(
            name,
            values.isEmpty()
                ? QString()
                : FormatText(TElement::TranslateText(QStringLiteral("staErrImportComputed"),
                                                     QStringLiteral(u"%1\u00a0: le calcul SBEM prend ces valeurs à la place "
                                                                    u"de celles du fichier importé\u00a0: %2. Confirmez-les.")),
                             {Variant(name), Variant(values.join(QStringLiteral(", ")))}),
            refused);
    }
    // Item 1 set to ikNoEnvelopeWholeFile means the whole file gave the zone no envelope;
    // otherwise the file ended before the envelope.
    if (kind == QLatin1String(ikNoEnvelope) && check.value(1) == QLatin1String(ikNoEnvelopeWholeFile))
        return message("ImportNoEnvelopeInFile",
                       QStringLiteral(u"%1\u00a0: le fichier importé ne donne à la zone ni paroi, ni toit, ni "
                                      u"plancher. Ajoutez-les ou confirmez la zone telle qu'elle est."));
    if (kind == QLatin1String(ikNoEnvelope))
        return message("ImportNoEnvelope",
                       QStringLiteral(u"%1\u00a0: le fichier importé se termine avant les parois, le toit et le plancher "
                                      u"de la zone. Ajoutez-les ou confirmez la zone telle qu'elle est."));
    // A mark of any other kind still shows a line, so it can be confirmed.
    return message("ImportUnknown",
                   QStringLiteral(u"%1\u00a0: des valeurs mises par l'importation sont à confirmer"));
}

} // namespace

// The lambdas hold a non-const pointer because SBEMValueNow and SBEMValueRefusal are not const.
// They run only for the marks that quote values. A mark whose text holds '\n' gives several list
// entries, and a mark whose text is empty gives none.
QStringList TElement::ImportCheckMessages(int calcType, const TMarkFilter& which) const
{
    QStringList lines;
    // The element's object is written only for a mark that quotes its values.
    auto* self = const_cast<TElement*>(this);
    const TValueNow valueNow = [self](const QString& key, QString& value, bool& entered) {
        return self->SBEMValueNow(key, value, entered);
    };
    const TRefusalNow refusalNow = [self](const QString& key) { return self->SBEMValueRefusal(key); };
    for (const QStringList& check : m_importChecks) {
        if (which && !which(check))
            continue;
        const QString line = ImportCheckLine(*this, m_name, check, calcType, valueNow, refusalNow);
        if (!line.isEmpty())
            lines.append(line.split(QLatin1Char('\n')));
    }
    return lines;
}

QString TElement::ImportCheckMessage(int calcType, const TMarkFilter& which) const
{
    // The same lines as ImportCheckMessages, one per line of the text.
    return ImportCheckMessages(calcType, which).join(QLatin1Char('\n'));
}


// Names and thicknesses are paired up to the shorter list. A thickness in metres is shown in
// centimetres to 2 decimals: 0.125 becomes 12.5, which FloatValueText writes before " cm". The
// items are joined by " + ".
QString LibraryLayersText(const QStringList& names, const std::vector<double>& thicknesses)
{
    QStringList items;
    const size_t n = std::min(static_cast<size_t>(names.size()), thicknesses.size());
    for (size_t i = 0; i < n; ++i)
        items.append(names.at(static_cast<qsizetype>(i)) + u' '
                     + FloatValueText(Variant(RoundDecimals(thicknesses[i] * 100, 2))) + QStringLiteral(" cm"));
    return items.join(QStringLiteral(" + "));
}

QString LibraryEntryName(const QString& libraryName, const QString& fileName, const QString& id)
{
    // The first of these that is not empty: the library's name, the name from the file, then the
    // identity.
    return !libraryName.isEmpty() ? libraryName : !fileName.isEmpty() ? fileName : id;
}

namespace {
// Identities and names inside a layer value: every character that could
// separate its parts is written %XX, so that any text reads back as it was.
QString LayerPart(const QString& text)
{
    // Every character outside the unreserved set is written %XX, except braces, so ';', '*' and
    // ':' can no longer split an item: "a;b" becomes "a%3Bb". Braced identities stay as they read,
    // and the result is ASCII, so Latin-1 holds it.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("{}")));
}
QString LayerPartText(const QString& part)
{
    // The inverse of LayerPart: the %XX bytes are decoded as UTF-8.
    return QUrl::fromPercentEncoding(part.toLatin1());
}
QString LayerThicknessText(double thickness)
{
    // A thickness that is NaN or infinite is written as 0.
    return FloatValueText(Variant(std::isfinite(thickness) ? thickness : 0.0));
}

QString LayersTranslated(const char* key, const char16_t* french)
{
    return TElement::TranslateText(QLatin1String(key), QString::fromUtf16(french));
}

// The layers that could not be taken, each named and in cm, joined for a
// message ("" for none).
QString NotTakenWords(const std::vector<TLibraryLayer>& notTaken)
{
    // For no layers the text is empty, so the %5 of the messages adds nothing.
    if (notTaken.empty())
        return QString();
    QStringList items;
    for (const TLibraryLayer& layer : notTaken)
        items.append(FormatText(LayersTranslated("LibraryLayerNotTaken", u"«\u00a0%1\u00a0» %2 cm"),
                                {Variant(layer.Name.isEmpty() ? layer.Id : layer.Name),
                                 Variant(FloatValueText(Variant(RoundDecimals(layer.Thickness * 100, 2))))}));
    return FormatText(LayersTranslated("LibraryLayersNotTaken", u"\u00a0; couches qui ne peuvent être prises\u00a0: %1"),
                      {Variant(items.join(QStringLiteral(", ")))});
}

// The words of the layers used; none said as such.
QString UsedLayersWords(const QString& used)
{
    // An empty text from LibraryLayersWords, that is a value of no layers, is told as a
    // homogeneous material.
    const QString words = LibraryLayersWords(used);
    return words.isEmpty() ? LayersTranslated("LibraryCopyNoLayers", u"aucune (matériau homogène)") : words;
}
} // namespace

// The value is "L:" followed by items of the form encoded identity, '*', thickness, separated by
// ';'. With no layers the result is empty rather than "L:", and ReadLibraryLayersValue does not
// read an empty value.
QString LibraryLayersValue(const std::vector<TLibraryLayer>& layers)
{
    if (layers.empty())
        return QString();
    QStringList items;
    for (const TLibraryLayer& layer : layers)
        items.append(LayerPart(layer.Id) + u'*' + LayerThicknessText(layer.Thickness));
    return QStringLiteral("L:") + items.join(u';');
}

// Reading is all or nothing. A single item that lacks exactly one '*' or whose thickness does not
// read clears the list and gives false. "L:" alone splits into one empty item and so gives false.
// The layers read have an empty third field.
bool ReadLibraryLayersValue(const QString& value, std::vector<TLibraryLayer>& layers)
{
    layers.clear();
    if (!value.startsWith(QLatin1String("L:")))
        return false;
    for (const QString& item : value.mid(2).split(u';')) {
        const QStringList parts = item.split(u'*');
        double thickness = 0;
        if (parts.size() != 2 || !TryTextToFloat(parts.at(1), thickness)) {
            layers.clear();
            return false;
        }
        layers.push_back(TLibraryLayer{LayerPartText(parts.at(0)), thickness, QString()});
    }
    return true;
}

// A value that is not an "L:" value is returned unchanged. Each identity is shown by the name the
// library hook gives for it when the hook knows it and the name is not empty; otherwise the
// identity itself is shown.
QString LibraryLayersWords(const QString& value)
{
    std::vector<TLibraryLayer> layers;
    if (!ReadLibraryLayersValue(value, layers))
        return value;
    QStringList names;
    std::vector<double> thicknesses;
    for (const TLibraryLayer& layer : layers) {
        TLibraryEntryValue now;
        const bool known = LibraryEntryFunction()
                           && LibraryEntryFunction()(QLatin1String(lkMaterial), layer.Id, QStringLiteral("Layers"), now)
                           && !now.Name.isEmpty();
        names.append(known ? now.Name : layer.Id);
        thicknesses.push_back(layer.Thickness);
    }
    return LibraryLayersText(names, thicknesses);
}

// The value is "F:", then the file's identity text and thickness text, each encoded whole, then
// one name*thickness item for each layer not taken. Such a layer is named by its name, or by its
// identity when it has no name.
QString LibraryFileLayersValue(const QString& ids, const QString& thicknesses,
                               const std::vector<TLibraryLayer>& notTaken)
{
    QString value = QStringLiteral("F:") + LayerPart(ids) + u';' + LayerPart(thicknesses);
    for (const TLibraryLayer& layer : notTaken)
        value += u';' + LayerPart(layer.Name.isEmpty() ? layer.Id : layer.Name) + u'*'
                 + LayerThicknessText(layer.Thickness);
    return value;
}

// At least the two file parts are needed. Items from the third on are the layers not taken, each
// read back with its name in both name fields. Any bad item clears them and gives false. ids and
// thicknesses are only assigned when everything read.
bool ReadLibraryFileLayersValue(const QString& value, QString& ids, QString& thicknesses,
                                std::vector<TLibraryLayer>& notTaken)
{
    notTaken.clear();
    if (!value.startsWith(QLatin1String("F:")))
        return false;
    const QStringList items = value.mid(2).split(u';');
    if (items.size() < 2)
        return false;
    for (qsizetype i = 2; i < items.size(); ++i) {
        const QStringList parts = items.at(i).split(u'*');
        double thickness = 0;
        if (parts.size() != 2 || !TryTextToFloat(parts.at(1), thickness)) {
            notTaken.clear();
            return false;
        }
        const QString name = LayerPartText(parts.at(0));
        notTaken.push_back(TLibraryLayer{name, thickness, name});
    }
    ids = LayerPartText(items.at(0));
    thicknesses = LayerPartText(items.at(1));
    return true;
}

QString LibraryLayersUnreadText(const QString& name, const QString& ids, const QString& thicknesses,
                                const QString& used, const std::vector<TLibraryLayer>& notTaken)
{
    // %5 is the text of the layers not taken, empty when there are none; %4 is the layers used, in
    // words.
    return FormatText(LayersTranslated("LibraryLayersUnread",
                                       u"«\u00a0%1\u00a0»\u00a0: les couches du fichier (UqNameList = «\u00a0%2\u00a0», "
                                       u"Thickness = «\u00a0%3\u00a0») ne se lisent pas entières%5\u00a0; le "
                                       u"programme prend à leur place\u00a0: %4"),
                      {Variant(name), Variant(ids), Variant(thicknesses), Variant(UsedLayersWords(used)),
                       Variant(NotTakenWords(notTaken))});
}

QString LibraryValueUnreadText(const QString& name, const QString& text, const QString& caption,
                               const QString& key, const QString& used)
{
    return FormatText(TElement::TranslateText(QStringLiteral("LibraryValueUnread"),
                                              QStringLiteral(u"«\u00a0%1\u00a0»\u00a0: la valeur «\u00a0%2\u00a0» de "
                                                             u"«\u00a0%3\u00a0» (%4 dans le fichier) n'est pas un "
                                                             u"nombre lisible\u00a0; le programme prend %5 à sa place")),
                      {Variant(name), Variant(text), Variant(caption), Variant(key), Variant(used)});
}

QString LibraryValueLimitText(const QString& name, const QString& caption, const QString& value,
                              const QString& limit)
{
    return FormatText(TElement::TranslateText(QStringLiteral("LibraryValueLimit"),
                                              QStringLiteral(u"«\u00a0%1\u00a0»\u00a0: «\u00a0%2\u00a0» = %3 n'est "
                                                             u"la valeur d'aucun bâtiment\u00a0; la valeur doit être "
                                                             u"%4. Le projet attend sa correction dans la "
                                                             u"bibliothèque")),
                      {Variant(name), Variant(caption), Variant(value), Variant(limit)});
}

QString LibraryValueMissingText(const QString& name, const QString& caption, const QString& used)
{
    // A value used means the library's value stands in; an empty one means the entry is not taken
    // and the user must enter the value.
    if (!used.isEmpty())
        return FormatText(TElement::TranslateText(QStringLiteral("LibraryValueMissingHeld"),
                                                  QStringLiteral(u"«\u00a0%1\u00a0»\u00a0: «\u00a0%2\u00a0» manque "
                                                                 u"à son bloc dans le fichier du projet\u00a0; le calcul "
                                                                 u"prend celle de la bibliothèque\u00a0: %3")),
                          {Variant(name), Variant(caption), Variant(used)});
    return FormatText(TElement::TranslateText(QStringLiteral("LibraryValueMissing"),
                                              QStringLiteral(u"«\u00a0%1\u00a0»\u00a0: «\u00a0%2\u00a0» manque à "
                                                             u"son bloc dans le fichier du projet\u00a0; l'entrée n'est "
                                                             u"pas prise dans la bibliothèque et le projet attend que "
                                                             u"vous entriez la valeur dans la bibliothèque")),
                      {Variant(name), Variant(caption)});
}

QString LibraryLayerLimitText(const QString& name, const QString& layer, const QString& caption,
                              const QString& value, const QString& limit)
{
    return FormatText(TElement::TranslateText(QStringLiteral("LibraryLayerLimit"),
                                              QStringLiteral(u"«\u00a0%1\u00a0»\u00a0: couche «\u00a0%2\u00a0»\u00a0: "
                                                             u"«\u00a0%3\u00a0» = %4 n'est la valeur d'aucun "
                                                             u"bâtiment\u00a0; la valeur doit être %5. Le projet attend "
                                                             u"sa correction dans la bibliothèque")),
                      {Variant(name), Variant(layer), Variant(caption), Variant(value), Variant(limit)});
}

QString LibraryConfirmRefusedText(const QString& name, const QString& caption, const QString& limit)
{
    // An empty limit means the value did not read; otherwise the message names the range it must
    // lie in.
    if (limit.isEmpty())
        return FormatText(TElement::TranslateText(QStringLiteral("LibraryConfirmUnread"),
                                                  QStringLiteral(u"«\u00a0%1\u00a0» n'est pas confirmé\u00a0: sa valeur "
                                                                 u"«\u00a0%2\u00a0» ne se lit pas dans le fichier du "
                                                                 u"projet, et celle que le programme y a mise à la place "
                                                                 u"ne va pas dans la bibliothèque de l'utilisateur\u00a0; "
                                                                 u"corrigez d'abord «\u00a0%2\u00a0» dans la bibliothèque")),
                          {Variant(name), Variant(caption)});
    return FormatText(TElement::TranslateText(QStringLiteral("LibraryConfirmLimit"),
                                              QStringLiteral(u"«\u00a0%1\u00a0» n'est pas confirmé\u00a0: sa valeur "
                                                             u"«\u00a0%2\u00a0» doit être %3, et la bibliothèque de "
                                                             u"l'utilisateur ne prend pas celle du fichier du "
                                                             u"projet\u00a0; corrigez d'abord «\u00a0%2\u00a0» dans la "
                                                             u"bibliothèque")),
                      {Variant(name), Variant(caption), Variant(limit)});
}

QString LibraryConfirmMissingText(const QString& name, const QString& caption)
{
    return FormatText(TElement::TranslateText(QStringLiteral("LibraryConfirmMissing"),
                                              QStringLiteral(u"«\u00a0%1\u00a0» n'est pas confirmé\u00a0: le fichier "
                                                             u"du projet ne donne pas sa valeur «\u00a0%2\u00a0», et "
                                                             u"la bibliothèque de l'utilisateur ne prend pas celle que "
                                                             u"le programme y a mise à la place\u00a0; entrez d'abord "
                                                             u"«\u00a0%2\u00a0» dans la bibliothèque")),
                      {Variant(name), Variant(caption)});
}

QString MergedEntryApartText(const QString& name, const QString& id)
{
    return FormatText(TElement::TranslateText(QStringLiteral("MergedEntryApart"),
                                              QStringLiteral(u"«\u00a0%1\u00a0»\u00a0: le fichier fusionné la donne "
                                                             u"autrement que le projet ouvert\u00a0; ses éléments la "
                                                             u"prennent telle que le fichier la donne, sous une "
                                                             u"identité à elle (%2)")),
                      {Variant(name), Variant(id)});
}

QString MergedEntryApartName(const QString& name, const QString& fileName, int number)
{
    // For example, "Brick" with the file "/p/a.prj" and number 2 gives "Brick (a.prj, 2)". A path
    // with no file name leaves the name unchanged.
    const QString file = QFileInfo(fileName).fileName();
    if (file.isEmpty())
        return name;
    const QString plain = QStringLiteral(" (") + file + u')';
    const QString suffix = number > 1 ? QStringLiteral(" (") + file + QStringLiteral(", ") + QString::number(number) + u')'
                                      : plain;
    // A name that already ends with the suffix is returned as it is, so applying this twice
    // changes nothing.
    if (name.endsWith(suffix))
        return name;
    // A name that already says the file takes the number in its place.
    const QString given = number > 1 && name.endsWith(plain) ? name.chopped(plain.size()) : name;
    // Within the names the library files hold: the file's name is kept whole.
    constexpr qsizetype maxName = 100;
    // The name is cut to leave room for the suffix within 100 characters, so the file's part is
    // never cut. A suffix of 100 characters or more leaves only the suffix.
    return (given.left(std::max<qsizetype>(0, maxName - suffix.size())).trimmed() + suffix).trimmed();
}

QString MergedEntryApartText(const QString& name, const QString& apartName, const QString& fileName,
                             const QString& id)
{
    return FormatText(TElement::TranslateText(QStringLiteral("MergedEntryApartNamed"),
                                              QStringLiteral(u"«\u00a0%1\u00a0»\u00a0: le fichier fusionné «\u00a0%2\u00a0» "
                                                             u"la donne autrement que le projet ouvert\u00a0; ses "
                                                             u"éléments la prennent telle que le fichier la donne, sous "
                                                             u"le nom «\u00a0%3\u00a0» et une identité à elle (%4)")),
                      {Variant(name), Variant(QFileInfo(fileName).fileName()), Variant(apartName), Variant(id)});
}

// Accepts a mark in the current form, groups of LibraryMarkItems items each with a known how, a
// material or glazing kind and a library that is empty, user or standard, and leaves it unchanged.
// A mark in the earlier five-item form is rewritten in place into the current layout. Anything
// else gives false.
bool ReadLibraryCopyMark(QStringList& check)
{
    if (check.value(0) != QLatin1String(ikLibraryCopy))
        return false;
    const auto isKind = [](const QString& kind) {
        return kind == QLatin1String(lkMaterial) || kind == QLatin1String(lkGlazing);
    };
    const qsizetype values = check.size() - 1;
    // A mark holding only its kind is in neither form.
    bool current = values > 0 && values % LibraryMarkItems == 0;
    for (qsizetype i = 1; current && i < check.size(); i += LibraryMarkItems) {
        const QString& how = check.at(i);
        const QString& library = check.at(i + 3);
        current = (how == QLatin1String(lhCopy) || how == QLatin1String(lhLayers) || how == QLatin1String(lhUnread)
                   || how == QLatin1String(lhLimit) || how == QLatin1String(lhMissing))
                  && isKind(check.at(i + 1))
                  && (library.isEmpty() || library == QLatin1String(llUser) || library == QLatin1String(llStandard));
    }
    if (current)
        return true;
    // The earlier form: kind, identity, key, the file's value, the library's.
    if (values <= 0 || values % 5 != 0)
        return false;
    // Each earlier group becomes: copy, kind, identity, an empty library, an empty name, key, the
    // file's value and the library's. These are the positions LibraryCopyLine reads at i to i + 7.
    QStringList read{QLatin1String(ikLibraryCopy)};
    for (qsizetype i = 1; i < check.size(); i += 5) {
        if (!isKind(check.at(i)))
            return false;
        read << QLatin1String(lhCopy) << check.at(i) << check.at(i + 1) << QString() << QString() << check.at(i + 2)
             << check.at(i + 3) << check.at(i + 4);
    }
    check = read;
    return true;
}

QString LibraryCopyLine(const QString& name, const QStringList& check)
{
    // Each value as the mark holds it, so that the check list names the
    // values the opening told; the entry named as the library holds it now,
    // else by the name the file gave. One line for each kind of value and
    // library, its entries each once with their values.
    struct Line {
        QString how;
        QString library;
        QStringList entries;    // kind and identity
        QStringList names;
        QList<QStringList> values;
        bool putInPlace = false;   // an entry of it holds a value put in place
    };
    QList<Line> lines;
    const auto text = [](const char* key, const char16_t* french) {
        return TElement::TranslateText(QLatin1String(key), QString::fromUtf16(french));
    };
    // Each group is how, kind, identity, library, name in the file, key, the file's value and the
    // other value. Values the library now settles are left out. The rest are grouped into one
    // sentence for each how and library, each entry once with all its values. The sentences are
    // joined by '\n'.
    for (qsizetype i = 1; i + LibraryMarkItems - 1 < check.size(); i += LibraryMarkItems) {
        const QString& how = check.at(i);
        const QString& kind = check.at(i + 1);
        const QString& id = check.at(i + 2);
        const QString& key = check.at(i + 5);
        const QString& file = check.at(i + 6);
        const QString& other = check.at(i + 7);
        TLibraryEntryValue now;
        // held is false when no entry hook is set or the hook does not know the entry; in that
        // case no settled case below applies.
        const bool held = LibraryEntryFunction() && LibraryEntryFunction()(kind, id, key, now);
        // The library gives the file's value again: nothing is replaced. A
        // value that did not read and that the library holds otherwise since
        // is the user's entry; a merged file's, of the open project's entry,
        // is the entry as its elements take it.
        if (how == QLatin1String(lhCopy) && held && now.Value == file)
            continue;
        // With no library item, the library's value is compared; otherwise the value in force for
        // the run. When it now differs from the value put in place, the user has changed the entry
        // and the value is settled.
        if (how == QLatin1String(lhUnread) && held && (check.at(i + 3).isEmpty() ? now.Value : now.InRun) != other)
            continue;
        // A figure beyond its limit that the library holds otherwise since
        // is corrected.
        if (how == QLatin1String(lhLimit) && held && now.Value != file)
            continue;
        // A figure the file gave no line for that the user has entered since.
        if (how == QLatin1String(lhMissing) && held && !now.PutInPlace)
            continue;
        // The library holds the project's layers as its own since: nothing
        // waits for the user's word.
        if (how == QLatin1String(lhLayers) && held && now.Value == file)
            continue;
        // A value is named by the caption the library gives, or by the file's key when the library
        // gives none.
        const QString caption = now.Caption.isEmpty() ? key : now.Caption;
        QString value;
        const bool layers = key == QLatin1String("Layers");
        QString fileIds;
        QString fileThicknesses;
        std::vector<TLibraryLayer> notTaken;
        // The layers the library holds now, which a Confirm replaces (the
        // user may have stored others since the opening).
        if (how == QLatin1String(lhLayers))
            value = FormatText(text("staErrLibraryLayersValue", u"%1 = %2 (la bibliothèque tenait\u00a0: %3)"),
                               {Variant(caption), Variant(LibraryLayersWords(file)),
                                Variant(LibraryLayersWords(held && !now.Value.isEmpty() ? now.Value : other))});
        else if (how == QLatin1String(lhUnread) && layers
                 && ReadLibraryFileLayersValue(file, fileIds, fileThicknesses, notTaken))
            value = FormatText(text("staErrLibraryUnreadLayers",
                                    u"%1 = %2 (le fichier\u00a0: UqNameList = «\u00a0%3\u00a0», Thickness = "
                                    u"«\u00a0%4\u00a0»%5)"),
                               {Variant(caption), Variant(UsedLayersWords(other)), Variant(fileIds),
                                Variant(fileThicknesses), Variant(NotTakenWords(notTaken))});
        else if (how == QLatin1String(lhUnread))
            value = FormatText(text("staErrLibraryUnreadValue", u"%1 = %2 (le fichier\u00a0: %4 = «\u00a0%3\u00a0»)"),
                               {Variant(caption), Variant(other), Variant(file), Variant(key)});
        else if (how == QLatin1String(lhLimit))
            value = FormatText(text("staErrLibraryLimitValue", u"«\u00a0%1\u00a0» = %2, la valeur doit être %3"),
                               {Variant(caption), Variant(file), Variant(other)});
        else if (how == QLatin1String(lhMissing))
            value = FormatText(text("staErrLibraryMissingValue", u"«\u00a0%1\u00a0»"), {Variant(caption)});
        else if (file.isEmpty() && kind == QLatin1String(lkGlazing))
            // The file gave the figure no line: the library's is used.
            value = FormatText(text("staErrLibraryCopyMissingValue", u"%1 = %2 (le fichier\u00a0: aucune ligne)"),
                               {Variant(caption), Variant(held ? now.Value : other)});
        else
            value = FormatText(text("staErrLibraryCopyValue", u"%1 = %2 (le fichier\u00a0: %3)"),
                               {Variant(caption),
                                // A plain material of the library given as a composite;
                                // a value as the library holds it now, which the
                                // calculation takes.
                                Variant(other.isEmpty() && layers
                                            ? text("LibraryCopyNoLayers", u"aucune (matériau homogène)")
                                        : layers ? LibraryLayersWords(other)
                                        : held   ? now.Value
                                                 : other),
                                Variant(layers ? LibraryLayersWords(file) : file)});
        // Values that did not read are told whatever library holds the entry.
        const QString library = how == QLatin1String(lhUnread) || how == QLatin1String(lhLimit)
                                        || how == QLatin1String(lhMissing)
                                    ? QString()
                                : check.at(i + 3) == QLatin1String(llStandard) ? QLatin1String(llStandard)
                                                                                : QLatin1String(llUser);
        // Values that did not read, broke a limit or lack a line are grouped with no library. For
        // the others, a standard library item groups as standard and any other item as user.
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const Line& l) { return l.how == how && l.library == library; });
        if (line == lines.end()) {
            // A new group starts with putInPlace false, and it is set by the first entry that
            // holds a value put in place.
            lines.append(Line{how, library, {}, {}, {}});
            line = lines.end() - 1;
        }
        // The kind and identity are joined with '\n' so that neither part can run into the other.
        const QString entry = kind + QLatin1Char('\n') + id;
        qsizetype at = line->entries.indexOf(entry);
        if (at < 0) {
            line->entries.append(entry);
            // The entry's name is fixed by its first value: the library's name when held, else the
            // name in the file, else the identity.
            line->names.append(LibraryEntryName(held ? now.Name : QString(), check.at(i + 4), id));
            line->values.append(QStringList());
            at = line->entries.size() - 1;
        }
        line->values[at].append(value);
        if (now.PutInPlace)
            line->putInPlace = true;
    }
    QStringList told;
    // One sentence for each group, in the order in which each group first appeared.
    for (const Line& line : lines) {
        QStringList entries;
        for (qsizetype e = 0; e < line.entries.size(); ++e)
            entries.append(FormatText(text("staErrLibraryCopyEntry", u"«\u00a0%1\u00a0»\u00a0: %2"),
                                      {Variant(line.names.at(e)), Variant(line.values.at(e).join(QStringLiteral(", ")))}));
        const QString joined = entries.join(text("staErrLibraryCopySeparator", u"\u00a0; "));
        const QString library = line.library == QLatin1String(llStandard)
                                    ? text("staErrLibraryStandard", u"la bibliothèque livrée avec le programme")
                                    : text("staErrLibraryUser", u"la bibliothèque de l'utilisateur");
        // The layers message depends on the library: the user's library takes the project's layers
        // only when the user confirms, while a shipped one takes them at once.
        if (line.how == QLatin1String(lhLayers))
            // The user's composite takes the project's layers only at the
            // user's word; a shipped one takes them for the project.
            told.append(FormatText(
                line.library == QLatin1String(llUser)
                    ? text("staErrLibraryLayersUser",
                           u"%1\u00a0: %2 tient des composites du projet avec d'autres couches\u00a0; le projet garde "
                           u"les siennes, la bibliothèque ne les prend qu'à votre confirmation\u00a0: %3. Vérifiez-les, "
                           u"puis confirmez-les par «\u00a0Confirmer\u00a0» dans la fenêtre du bâtiment.")
                    : text("staErrLibraryLayers",
                           u"%1\u00a0: %2 tient des composites du projet avec d'autres couches\u00a0; le projet garde "
                           u"les siennes et la bibliothèque les prend à leur place\u00a0: %3. Vérifiez-les, puis "
                           u"confirmez-les par «\u00a0Confirmer\u00a0» dans la fenêtre du bâtiment."),
                {Variant(name), Variant(library), Variant(joined)}));
        else if (line.how == QLatin1String(lhLimit))
            told.append(FormatText(
                text("staErrLibraryLimit",
                     u"%1\u00a0: des valeurs des matériaux ou vitrages du fichier du projet ne sont celles d'aucun "
                     u"bâtiment\u00a0: %2. Le projet n'est pas calculé\u00a0; corrigez-les dans la bibliothèque."),
                {Variant(name), Variant(joined)}));
        else if (line.how == QLatin1String(lhMissing))
            told.append(FormatText(
                text("staErrLibraryMissing",
                     u"%1\u00a0: des valeurs des matériaux ou vitrages manquent au fichier du projet\u00a0: %2. Le "
                     u"projet n'est pas calculé\u00a0; entrez-les dans la bibliothèque."),
                {Variant(name), Variant(joined)}));
        else if (line.how == QLatin1String(lhUnread) && line.putInPlace)
            // A value put in place is never the user's: only a correction settles it.
            told.append(FormatText(
                text("staErrLibraryUnreadFix",
                     u"%1\u00a0: des valeurs des matériaux ou vitrages du fichier du projet ne sont pas lisibles\u00a0; "
                     u"le programme met à leur place\u00a0: %2. Corrigez-les dans la bibliothèque."),
                {Variant(name), Variant(joined)}));
        else if (line.how == QLatin1String(lhUnread))
            told.append(FormatText(
                text("staErrLibraryUnread",
                     u"%1\u00a0: des valeurs des matériaux ou vitrages du fichier du projet ne sont pas lisibles\u00a0; "
                     u"le programme met à leur place\u00a0: %2. Corrigez-les dans la bibliothèque ou confirmez-les "
                     u"par «\u00a0Confirmer\u00a0» dans la fenêtre du bâtiment."),
                {Variant(name), Variant(joined)}));
        else
            told.append(FormatText(
                text("staErrLibraryCopies",
                     u"%1\u00a0: %2 tient des matériaux ou vitrages du projet avec d'autres valeurs\u00a0; le calcul "
                     u"prend celles de la bibliothèque\u00a0: %3. Vérifiez-les, puis confirmez-les par "
                     u"«\u00a0Confirmer\u00a0» dans la fenêtre du bâtiment."),
                {Variant(name), Variant(library), Variant(joined)}));
    }
    return told.join(QLatin1Char('\n'));
}

QString ImportReasonText(const QString& reason)
{
    // Any reason text not matched here, an empty one included, is told as a program value.
    if (reason == QLatin1String(ikReasonSystem))
        return TElement::TranslateText(QStringLiteral("staErrReasonSystem"),
                             QStringLiteral(u"calculé à partir des données du système"));
    if (reason == QLatin1String(ikReasonHorizontalRoof))
        return TElement::TranslateText(QStringLiteral("staErrReasonHorizontalRoof"), QStringLiteral(u"toit horizontal"));
    if (reason == QLatin1String(ikReasonSystemType))
        return TElement::TranslateText(QStringLiteral("staErrReasonSystemType"),
                                       QStringLiteral(u"selon le type du système"));
    return TElement::TranslateText(QStringLiteral("staErrReasonProgram"), QStringLiteral(u"valeur du programme"));
}

QString TElement::ImportCheckText(const QStringList& check)
{
    // A damaged mark holds the file's text whole and is written back exactly as it was read.
    if (check.size() == 2 && check.first() == QLatin1String(ikDamaged))
        return check.at(1);   // as the file held it
    QStringList items;
    // Each item is quoted, with its quotes doubled, and the items are joined by commas: a and b"c
    // give "a","b""c".
    for (QString item : check)
        items.append(QLatin1Char('"') + item.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    return items.join(QLatin1Char(','));
}

namespace {
// The fewest items a mark of the kind holds (the kind counted): those its
// line on the check list shows.
qsizetype ImportCheckItems(const QString& kind)
{
    // The counts include the kind. Marks with fewer items are read as damaged by
    // AddImportCheckText.
    if (kind == QLatin1String(ikConstruction))
        return 5;   // name asked, U, Cm, Cm2
    if (kind == QLatin1String(ikActivity))
        return 4;   // activity read, activity used, building type
    if (kind == QLatin1String(ikDefault) || kind == QLatin1String(ikUnreadable))
        return 4;   // per value: key, the file's words, the value used
    if (kind == QLatin1String(ikComputed))
        return 5;   // per value: key, the file's value, the value used, the reason
    if (kind == QLatin1String(ikLibraryCopy))
        return 6;   // per value: kind, identity, key, the file's value, the library's (the earlier form)
    if (kind == QLatin1String(ikGlass) || kind == QLatin1String(ikEndedEarly) || kind == QLatin1String(ikStation)
        || kind == QLatin1String(ikGlazingNotHeld))
        return 3;
    return 1;
}
} // namespace

void TElement::AddImportCheckText(const QString& text)
{
    // Blanks at the ends are removed before splitting. The soundness test below compares the
    // rewritten mark with this trimmed text.
    const QString trimmed = TrimBlanks(text);
    // Its items quote the file's values as they were, a character 0 among
    // them.
    QStringList check = SplitCommaText(trimmed, false);
    // A text that splits into a single empty item adds no mark.
    if (check.size() == 1 && check.first().isEmpty())
        return;
    // Read as the program writes it, else kept as the file holds it.
    const QString kind = check.first();
    // A mark is sound only if writing it back gives exactly the trimmed text, its kind is not the
    // damaged kind, it has enough items and its value groups are whole. For example, a default
    // mark with a kind and four items fails, since 4 % 3 is not 0. ReadLibraryCopyMark runs last,
    // only when everything else holds, since it may rewrite check.
    const bool sound = ImportCheckText(check) == trimmed && kind != QLatin1String(ikDamaged)
                       && check.size() >= ImportCheckItems(kind)
                       && ((kind != QLatin1String(ikDefault) && kind != QLatin1String(ikUnreadable))
                           || (check.size() - 1) % 3 == 0)
                       && (kind != QLatin1String(ikComputed) || (check.size() - 1) % 4 == 0)
                       && (kind != QLatin1String(ikLibraryCopy) || ReadLibraryCopyMark(check));
    // A mark that is not sound is kept as {ikDamaged, text}, which ImportCheckText writes back
    // unchanged, so the file's text survives a save.
    AddImportCheck(sound ? check : QStringList{QLatin1String(ikDamaged), trimmed});
}

// ---- Station climate ----------------------------------------------------------------------

namespace {
// The values are the orientation constants, so a Facade picks both the station's array and the
// column of DefaultOrientationRatios.
enum Facade { East = ocEast, South = ocSouth, West = ocWest, North = ocNorth };
} // namespace

// The root is asked first, if it answers the building queries, and the core's building second;
// otherwise the result is nullptr.
const IBuildingQueries* TElement::BuildingQueries() const
{
    if (auto* q = dynamic_cast<const IBuildingQueries*>(Root()))
        return q;
    if (TCoreServices* core = Core())
        return dynamic_cast<const IBuildingQueries*>(core->Building());
    return nullptr;
}

// Only the root is asked for the station name, unlike StationRadiation. The result is 0 when the
// root is not a building, there is no core or station library, or the station's climate cannot be
// read.
double TElement::StationLatitude() const
{
    auto* building = dynamic_cast<const IBuildingQueries*>(Root());
    TCoreServices* core = Core();
    if (!building || !core || !core->StationLibrary())
        return 0;
    TStationClimate climate;
    return core->StationLibrary()->StationClimate(building->StationName(), climate, KeptReading())
               ? climate.Latitude
               : 0;
}

// The core's building is asked for the station first and the root second, the reverse of
// BuildingQueries. A station that cannot be read, or a month outside 0..12, raises EHelvora. A
// month's value of exactly zero is derived from the horizontal radiation GH and
// DefaultOrientationRatios. The result is rounded to whole units.
double TElement::StationRadiation(int month, int facade) const
{
    TCoreServices* core = Core();
    const IBuildingQueries* building =
        core ? dynamic_cast<const IBuildingQueries*>(core->Building()) : nullptr;
    if (!building)
        building = dynamic_cast<const IBuildingQueries*>(Root());
    const QString station = building ? building->StationName() : QString();
    TStationClimate c;
    if (!core || !core->StationLibrary() || !core->StationLibrary()->StationClimate(station, c, KeptReading()))
        throw EHelvora(core_texts::Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2"))
                           .arg(TranslateText(QStringLiteral("MissingMeteo"),
                                              QStringLiteral(u"Il n'y a pas de station météo definis")),
                                station));
    // The month is checked only after the station has been read, and the arrays are read at
    // indexes 0 to 12.
    if (month < 0 || month > 12)
        throw EHelvora(QStringLiteral("Mois %1 hors de 0..12").arg(month));
    // Any facade other than East, South or West reads the north array GN.
    const double* values = facade == East ? c.GE : facade == South ? c.GS : facade == West ? c.GW : c.GN;
    double v = values[month];
    // Exactly zero counts as no value. For example, with GS[3] at 0 the south value is GH[3] times
    // DefaultOrientationRatios[3][South].
    if (v == 0)
        v = c.GH[month] * DefaultOrientationRatios[month][facade];
    return RoundDecimals(v, 0);   // a calculation input: never the display digits
}

// The four wrappers fix the facade and call StationRadiation, so each one raises the same errors
// it does.
double TElement::StationRadiationEast(int month) const { return StationRadiation(month, East); }
double TElement::StationRadiationSouth(int month) const { return StationRadiation(month, South); }
double TElement::StationRadiationWest(int month) const { return StationRadiation(month, West); }
double TElement::StationRadiationNorth(int month) const { return StationRadiation(month, North); }

