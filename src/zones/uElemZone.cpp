// The zone base: shared occupancy and ventilation properties, legacy air
// changes, accepted children, element counting and window means.
#include "uElemZone.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uHelpers.h"
#include "uModels.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

// Registers the zone base and the properties every zone shares, and gives all zone kinds the
// operations the balance and the envelope call on them. TableWithDefaults lets a subclass reuse
// the shared properties with its own defaults. The insert, trash and restore hooks refresh every
// open editor of the project and of the models. Legacy air-change rates are read into members that
// InitData resets to 0. MeanWindowValue weighs window figures by opening area over the zone's
// descendants. The monthly operations and gains return 0 in the base, so only overrides produce
// figures.
HV_DEFINE_ELEMENT_CLASS(TElemZone, TElement)
HV_DEFINE_PROPERTIES(TElemZone, TElement, TELEMZONE_PROPS)

namespace {

// Every open editor of the tree below (trash included) updates its controls.
void UpdateEditorsBelow(TElement* element)
{
    // A null element ends the recursion, so a missing root or model tree is harmless.
    if (!element)
        return;
    if (IElementEditor* editor = element->Editor())
        editor->UpdateControls();
    // The children are held in a local list before the walk, so the loop runs over a list of its
    // own while the editors update.
    const QList<TElement*> children = element->Children();
    for (TElement* c : children)
        UpdateEditorsBelow(c);
    // Trashed elements are walked as well, so the editor of an element in the trash also shows the
    // change.
    const QList<TElement*> trash = element->TrashList();
    for (TElement* c : trash)
        UpdateEditorsBelow(c);
}

// Every open element editor of the project and of the models.
void UpdateAllEditors(TElement* self)
{
    TCoreServices* core = Core();
    // The core's building is the preferred root. Without one, this zone's own root is used, so a
    // zone in a tree without a project still refreshes its own tree.
    TElement* root = core && core->Building() ? core->Building() : self->Root();
    UpdateEditorsBelow(root);
    if (core) {
        // Each model is a separate tree with its own root, so it is walked after the project.
        const TModelList& models = core->Models();
        for (int i = 0; i < models.Count(); ++i)
            UpdateEditorsBelow(models.Entry(i)->Model());
    }
}

} // namespace

// ---- Tables of subclasses -------------------------------------------------------------

const TPropertyTable& TElemZone::TableWithDefaults(const TZoneDefault* defaults, std::size_t count)
{
    // The base definitions are built once. Each call copies them, so a changed default applies
    // only to the table that call makes.
    static const TPropertyDef base[] = {TELEMZONE_PROPS(HV_PROP_DEF_ENTRY_)};
    constexpr std::size_t n = sizeof(base) / sizeof(base[0]);
    std::vector<TPropertyDef> defs(base, base + n);
    // Keys are matched after lowercasing both sides. A key that names no shared property changes
    // nothing, and a key listed twice leaves its later default.
    for (std::size_t i = 0; i < count; ++i) {
        const QByteArray key = QByteArray(defaults[i].Key).toLower();
        for (TPropertyDef& d : defs)
            if (QByteArray(d.Key).toLower() == key)
                d.DefaultText = defaults[i].DefaultText;
    }
    // One table per class that asks, kept for the run and freed at its end
    // (after the classes' own tables, which were made after this list).
    static std::vector<std::unique_ptr<TPropertyTable>> tables;
    // Each call appends a new table, so calling twice for one class makes two tables. The returned
    // reference stays valid as the vector grows, because the unique_ptr keeps the table object at
    // a fixed place.
    tables.push_back(std::make_unique<TPropertyTable>(&TElement::StaticProperties(), defs.data(), defs.size()));
    return *tables.back();
}

bool TElemZone::ClassIsOfKind(const TElementClass* cls, TElementType kind)
{
    // The walk starts at cls itself, so a class of that kind counts as being of it; a null cls
    // gives false.
    for (const TElementClass* c = cls; c; c = c->Parent)
        if (c->Type == kind)
            return true;
    return false;
}

// ---- Element interface ---------------------------------------------------------------

void TElemZone::InitData(bool inherit)
{
    // The legacy rates are reset after the base, so a reinitialised zone forgets the rates of a
    // file read earlier.
    TElement::InitData(inherit);
    m_legacyAirChangeDay = 0;
    m_legacyAirChangeMin = 0;
    m_legacyAirChangeMean = 0;
    m_legacyAirChangeNight = 0;
}

bool TElemZone::ReadLegacyProperty(const QString& key, const QString& value)
{
    // The base gets the first look at the key; only keys it declines are tried as air-change
    // rates.
    if (TElement::ReadLegacyProperty(key, value))
        return true;
    // Matching is done on the lowered key, so "Air_Change_Day" also matches.
    const QString lower = LowerAscii(key);
    double* target = nullptr;
    if (lower == QLatin1String("air_change_day"))
        target = &m_legacyAirChangeDay;
    else if (lower == QLatin1String("air_change_min"))
        target = &m_legacyAirChangeMin;
    else if (lower == QLatin1String("air_change_mean"))
        target = &m_legacyAirChangeMean;
    else if (lower == QLatin1String("air_change_night"))
        target = &m_legacyAirChangeNight;
    // Other keys go back to the caller as unhandled. A recognised key with unreadable text stores
    // 0 through TextToFloatDef's fallback.
    if (!target)
        return false;
    *target = TextToFloatDef(value, 0);
    return true;
}

void TElemZone::CopyPropertiesTo(TElement* destination) const
{
    TElement::CopyPropertiesTo(destination);
    // A destination that is not a zone keeps only what the base copied.
    if (!destination || !destination->IsA<TElemZone>())
        return;
    // Each shared cell is copied by its kind: Air_Change and Ventilation as integers, the other
    // fifteen as reals. Reads fall back to 0, so an empty source cell arrives as 0.
    for (int i = TElement::kPropEnd; i < kPropEnd; ++i) {
        if (PropertyInfo(i).Kind == pkInt)
            destination->SetValue(i, Variant(GetInt(i, 0)), pkInt);
        else
            destination->SetValue(i, Variant(GetFloat(i, 0)), pkReal);
    }
}

QString TElemZone::EditorFormClass() const { return QStringLiteral("TfmZone"); }

QString TElemZone::DefaultName() const
{
    return TranslateText(QStringLiteral("zone"), QStringLiteral("Zone"));
}

void TElemZone::AfterInsert(bool isNew)
{
    TElement::AfterInsert(isNew);
    // The base insertion runs first, so editors refresh against a tree that already holds the
    // zone.
    UpdateAllEditors(this);
}

void TElemZone::AfterTrash()
{
    TElement::AfterTrash();
    UpdateAllEditors(this);
}

void TElemZone::AfterRestore()
{
    TElement::AfterRestore();
    UpdateAllEditors(this);
}

void TElemZone::CheckOccupancy(bool& anyFailed, QStringList* errors) const
{
    // With People 10 and Occ_People 0, people is true and hours is false, so the message is added;
    // 0 and 0, or 10 and 12, pass.
    const bool people = GetPeople() != 0;
    const bool hours = GetOcc_People() != 0;
    CheckMessage(people != hours, anyFailed, errors, QStringLiteral("OccPeople"),
                 QStringLiteral(u"·\t«\u00a0Nombre de personnes\u00a0» et «\u00a0chaleur moyenne...\u00a0» = 0 dans %s"));
}

int TElemZone::Check(int calcType, QStringList* errors)
{
    // The occupancy check runs even after the base check failed, so both messages can be listed.
    bool failed = TElement::Check(calcType, errors) != 0;
    CheckOccupancy(failed, errors);
    return failed ? 1 : 0;
}

QList<TElement*> TElemZone::SurfacesLinkedFromOtherZones() const
{
    QList<TElement*> surfaces;
    // The lambda is held in a std::function so it can call itself on each child.
    const std::function<void(const TElement*)> collect = [&](const TElement* target) {
        // A referrer is taken once, and only when it is an envelope surface outside this zone; the
        // referrers of every descendant are gathered as well.
        for (TElement* r : target->Referrers())
            if (ClassIsOfKind(&r->ElementClass(), eltElemEnveloppe) && !r->IsWithin(this) && !surfaces.contains(r))
                surfaces.append(r);
        for (const TElement* c : target->Children())
            collect(c);
    };
    collect(this);
    return surfaces;
}

QString TElemZone::NameWithZone(const TElement* element)
{
    if (!element)
        return QString();
    // Zone() is called through a const_cast, as it is not const.
    const TElement* zone = const_cast<TElement*>(element)->Zone();
    // A zone itself, or an element outside any zone, gets its bare name.
    if (!zone || zone == element)
        return element->Name();
    return element->Name() + QStringLiteral(" (") + zone->Name() + QLatin1Char(')');
}

int TElemZone::CountZoneElements(const QList<TElement*>& zones) const
{
    // A zone that is not in the set counts nothing.
    if (!zones.contains(const_cast<TElemZone*>(this)))
        return 0;
    int count = 0;
    // Each child counts itself plus all its descendants.
    for (const TElement* c : Children())
        count += 1 + c->DescendantCount();
    for (const TElement* r : Referrers()) {
        if (!ClassIsOfKind(&r->ElementClass(), eltElemEnveloppe))
            continue;
        // A linking surface whose own zone is in the set is skipped here, because that zone counts
        // it among its children; this keeps a surface from being counted twice.
        if (r->Parent() && zones.contains(r->Parent()))
            continue;
        count += 1 + r->DescendantCount();
    }
    return count;
}

bool TElemZone::CanContain(const TElementClass* cls) const
{
    return cls && cls->Type != eltElemEnveloppe && ClassIsOfKind(cls, eltElemEnveloppe);
}

double TElemZone::MonthlyAirFlow(int) { return 0; }

double TElemZone::MonthlyLoss(int, TElement*) { return 0; }

double TElemZone::MonthlySolarGain(int month)
{
    // The sum goes through the virtual gains, so a subclass changes it by overriding
    // GetElectricGains or GetPeopleGains.
    return GetElectricGains(month) + GetPeopleGains(month);
}

// ---- Zone operations ------------------------------------------------------------------

int TElemZone::GetAdjacencyCode() { return 1; }
double TElemZone::GetVentilationH(int) { return 0; }
double TElemZone::GetPeopleGains(int) { return 0; }
double TElemZone::GetElectricGains(int) { return 0; }

double TElemZone::MeanWindowValue(const TElement* surface, TWindowValue what, int month)
{
    // The zone's descendants are gathered first. Windows of the given surface are left out, and so
    // is any element of the window kind that does not implement IZoneWindow.
    QList<TElement*> list;
    CollectDescendants(list);
    double total = 0;
    double sum = 0;
    for (TElement* e : list) {
        if (!ClassIsOfKind(&e->ElementClass(), eltElemItemWindow) || e->Parent() == surface)
            continue;
        const auto* window = dynamic_cast<const IZoneWindow*>(e);
        if (!window)
            continue;
        const double w = window->GetOpeningArea();
        // Only the shading value depends on the month; the other three ignore it.
        double value = 0;
        switch (what) {
        case TWindowValue::G: value = window->GetG(); break;
        case TWindowValue::Shading: value = e->ShadingLoss(month); break;
        case TWindowValue::Frame: value = window->FrameFraction(); break;
        case TWindowValue::Curtain: value = window->CurtainFraction(); break;
        }
        // Weights are opening areas. Windows of 2 m² with g 0.5 and 6 m² with g 0.7 give (1 + 4.2)
        // / 8 = 0.65.
        total += w;
        sum += w * value;
    }
    // A zero total area, from no windows or only zero-area ones, gives 0 instead of a division by
    // zero.
    return total != 0 ? sum / total : 0;
}

double TElemZone::GetMeanWindowG(const TElement* surface)
{
    return MeanWindowValue(surface, TWindowValue::G, 0);
}

double TElemZone::GetMeanWindowShading(const TElement* surface, int month)
{
    return MeanWindowValue(surface, TWindowValue::Shading, month);
}

double TElemZone::GetMeanWindowFrameFraction(const TElement* surface)
{
    return MeanWindowValue(surface, TWindowValue::Frame, 0);
}

double TElemZone::GetMeanWindowCurtainFraction(const TElement* surface)
{
    return MeanWindowValue(surface, TWindowValue::Curtain, 0);
}

// ---- Building -------------------------------------------------------------------------

TElemBuilding* TElemZone::ProjectBuilding() const
{
    // The core's building comes first; otherwise the root counts only when AsElemBuilding accepts
    // it.
    if (TCoreServices* core = Core())
        if (auto* b = AsElemBuilding(core->Building()))
            return b;
    return AsElemBuilding(const_cast<TElemZone*>(this)->Root());
}
