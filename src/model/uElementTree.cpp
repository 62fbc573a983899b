// Tree services of the element: finding, counting, collecting, copying,
// checks and the climate values of the building's station.
#include "uElement.h"

#include "uCodepage.h"

#include "uCoreServices.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uNormTables.h"

#include <cmath>
#include <utility>

// ---- Names ----------------------------------------------------------------------

namespace {
bool IsNameBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f';
}

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// True when ElementNameText leaves the text as it is: no blank at either end,
// no line break, only characters of Windows-1252.
bool IsPlainName(const QString& name)
{
    if (name.isEmpty())
        return true;
    if (IsNameBlank(name.front()) || IsNameBlank(name.back()))
        return false;
    for (const QChar c : name)
        if (IsLineBreak(c))
            return false;
    return IsCp1252Text(name);
}
} // namespace

QString ElementNameText(const QString& name)
{
    if (IsPlainName(name))
        return name;
    QString text = Cp1252Kept(name);
    for (QChar& c : text)
        if (IsLineBreak(c))
            c = QLatin1Char(' ');
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (end > begin && IsNameBlank(text[end - 1]))
        --end;
    while (begin < end && IsNameBlank(text[begin]))
        ++begin;
    return text.mid(begin, end - begin);
}

TNameIdentity::TNameIdentity(const QString& name)
{
    SplitNameIndex(ElementNameText(name), m_base, m_index);
}

bool TNameIdentity::Matches(const QString& name) const
{
    QString base;
    int index = 0;
    // The names elements bear are made so already: most are split as they are.
    SplitNameIndex(IsPlainName(name) ? name : ElementNameText(name), base, index);
    return index == m_index && SameTextAscii(base, m_base);
}

bool SameElementName(const QString& a, const QString& b)
{
    return TNameIdentity(a).Matches(b);
}

// ---- Finding ------------------------------------------------------------------

namespace {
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

TElement* TElement::FindByName(const QString& name, bool includeTrash)
{
    // A typed name with a character the file cannot hold finds the element
    // that bears it with "?"; one with a blank at an end finds the element
    // that bears it without (see ElementNameText).
    return FindNamed(this, TNameIdentity(name), includeTrash);
}

namespace {
// The first element below e (e itself first, trash excluded) that bears the
// name and that accept takes.
template <class Accept>
TElement* FindNamedWhere(TElement* e, const TNameIdentity& name, const Accept& accept)
{
    if (name.Matches(e->Name()) && accept(e))
        return e;
    for (TElement* c : e->Children())
        if (TElement* r = FindNamedWhere(c, name, accept))
            return r;
    return nullptr;
}
} // namespace

TElement* TElement::ResolveLinkName(const QString& name, const TLoadContext& context) const
{
    const TNameIdentity identity(name);
    if (identity.Base().isEmpty() && identity.Index() == 0)
        return nullptr;
    // The building is never a link: a building that bears a zone's name
    // leaves the zone's surfaces linked to the zone.
    const auto accept = [this](const TElement* e) {
        return e->ElementType() != eltElemBuilding && AcceptsLinkNamed(e);
    };
    for (TElement* subtree : context.LinkNamesFirstAmong())
        if (!subtree->WithinTrash())
            if (TElement* target = FindNamedWhere(subtree, identity, accept))
                return target;
    TElement* root = const_cast<TElement*>(this)->LinkSearchRoot();
    return root ? FindNamedWhere(root, identity, accept) : nullptr;
}

TElement* TElement::FindByGuid(const QString& guid, int flags)
{
    if (guid.isEmpty())
        return nullptr;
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
    int n = 0;
    for (const TElement* c : m_children)
        n += 1 + c->DescendantCount();
    return n;
}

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

void TElement::CollectDescendants(QList<TElement*>& list)
{
    // Read through a const view: a list shared with a copy would otherwise be
    // copied before it is read.
    for (TElement* c : std::as_const(m_children)) {
        list.append(c);
        c->CollectDescendants(list);
    }
    if (IsZoneType(ElementType())) {
        const QList<TElement*> referrers = m_referrers;
        for (TElement* r : referrers) {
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
    CopyPropertiesTo(destination);
    CopyDataTo(destination);
}

TElement* TElement::Duplicate(TElement* newParent) const
{
    const QList<TElement*> children = m_children;   // before the copy may join them
    TCoreServices* core = Core();
    const TElement* root = m_isModel && core && core->Building() ? core->Building() : Root();
    const QString name = root->UniqueName(m_name);
    TElement* copy = CreateNew(ElementClass(), newParent);
    copy->Rename(name);
    CopyTo(copy);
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
    if (!failed)
        return false;
    anyFailed = true;
    if (!errors)
        return true;
    QString message = TranslateText(QStringLiteral("staErr") + key, frenchDefault);
    const qsizetype at = message.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        message.replace(at, 2, m_name);
    else
        message = m_name + QStringLiteral(" : ") + message;
    errors->append(message);
    return false;
}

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

int TElement::CheckTree(int calcType, QStringList* errors)
{
    if (TCoreServices* core = Core())
        calcType = core->CalcType();
    const int own = Check(calcType, errors);
    if (!errors && own != 0)
        return own;
    bool below = false;
    const QList<TElement*> children = m_children;
    for (TElement* c : children) {
        if (c->CheckTree(calcType, errors) != 0) {
            below = true;
            if (!errors)
                break;
        }
    }
    if (own != 0)
        return own;
    return below ? 2 : 0;
}

// ---- Station climate ----------------------------------------------------------------------

namespace {
enum Facade { East = ocEast, South = ocSouth, West = ocWest, North = ocNorth };
} // namespace

const IBuildingQueries* TElement::BuildingQueries() const
{
    if (auto* q = dynamic_cast<const IBuildingQueries*>(Root()))
        return q;
    if (TCoreServices* core = Core())
        return dynamic_cast<const IBuildingQueries*>(core->Building());
    return nullptr;
}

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
        throw EHelvora(TranslateText(QStringLiteral("MissingMeteo"),
                                     QStringLiteral(u"Il n'y a pas de station météo definis"))
                       + QStringLiteral(" : ") + station);
    if (month < 0 || month > 12)
        throw EHelvora(QStringLiteral("Mois %1 hors de 0..12").arg(month));
    const double* values = facade == East ? c.GE : facade == South ? c.GS : facade == West ? c.GW : c.GN;
    double v = values[month];
    if (v == 0)
        v = c.GH[month] * DefaultOrientationRatios[month][facade];
    return RoundDecimals(v, 0);   // a calculation input: never the display digits
}

double TElement::StationRadiationEast(int month) const { return StationRadiation(month, East); }
double TElement::StationRadiationSouth(int month) const { return StationRadiation(month, South); }
double TElement::StationRadiationWest(int month) const { return StationRadiation(month, West); }
double TElement::StationRadiationNorth(int month) const { return StationRadiation(month, North); }

