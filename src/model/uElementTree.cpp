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
    // A copy holds the same values: they wait for the user as well.
    destination->m_importCheck = m_importCheck;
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
    int own = Check(calcType, errors);
    // Values an import put in place stand on the list until the user has
    // seen them.
    if (own == 0 || errors) {
        const QString mark = ImportCheckMessage(calcType);
        if (!mark.isEmpty()) {
            if (errors)
                errors->append(mark);
            if (own == 0)
                own = 1;
        }
    }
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

// ---- Values an import put in ----------------------------------------------------------

bool TElement::SettlesImportCheck(int) const { return false; }

void TElement::ConfirmImportCheck()
{
    if (m_importCheck.isEmpty())
        return;
    m_importCheck.clear();
    m_modified = true;
    if (TCoreServices* core = Core())
        core->ElementChanged(this);
}

QString TElement::ImportCheckMessage(int calcType) const
{
    if (m_importCheck.isEmpty())
        return QString();
    const QString kind = m_importCheck.first();
    QList<Variant> arguments{Variant(m_name)};
    for (qsizetype i = 1; i < m_importCheck.size(); ++i)
        arguments.append(Variant(m_importCheck.at(i)));
    while (arguments.size() < 5)
        arguments.append(Variant(QString()));
    const auto message = [&](const char* key, const QString& frenchDefault) {
        return FormatText(TranslateText(QStringLiteral("staErr") + QLatin1String(key), frenchDefault), arguments);
    };
    const bool named = m_importCheck.size() > 1 && !m_importCheck.at(1).isEmpty();
    if (kind == QLatin1String(ikConstruction) && !named)
        return message("ImportNoConstruction",
                       QStringLiteral(u"%1 : le fichier importé ne lui donne pas de construction ; le calcul prend "
                                      u"U = %3 W/(m²·K) et Cm = %4 / %5 kJ/(m²·K). Donnez-lui une construction ou "
                                      u"confirmez ces valeurs."));
    if (kind == QLatin1String(ikGlass) && m_importCheck.value(2).isEmpty())
        return message("ImportGlassNone",
                       QStringLiteral(u"%1 : le fichier importé ne lui donne aucun vitrage qu'il définit ; la "
                                      u"fenêtre n'a pas de vitrage. Choisissez son vitrage ou confirmez-la ainsi."));
    if (kind == QLatin1String(ikGlass) && !named)
        return message("ImportNoGlass",
                       QStringLiteral(u"%1 : le fichier importé ne lui donne pas de vitrage ; le calcul prend le "
                                      u"vitrage « %3 ». Choisissez son vitrage ou confirmez celui-ci."));
    if (kind == QLatin1String(ikConstruction))
        return message("ImportConstruction",
                       QStringLiteral(u"%1 : la construction « %2 » n'existe pas dans le fichier importé ; le calcul "
                                      u"prend U = %3 W/(m²·K) et Cm = %4 / %5 kJ/(m²·K). Donnez-lui une construction "
                                      u"ou confirmez ces valeurs."));
    if (kind == QLatin1String(ikGlass))
        return message("ImportGlass",
                       QStringLiteral(u"%1 : le vitrage « %2 » n'existe pas dans le fichier importé ; le calcul prend "
                                      u"le vitrage « %3 ». Choisissez son vitrage ou confirmez celui-ci."));
    if (kind == QLatin1String(ikActivity)) {
        if (calcType != 6)
            return QString();   // the activity bears on the SBEM calculation only
        return message("ImportActivity",
                       QStringLiteral(u"%1 : l'activité %2 du fichier importé n'existe pas ; la zone est calculée "
                                      u"avec l'activité « %3 » (%4). Choisissez son activité ou confirmez celle-ci."));
    }
    if (kind == QLatin1String(ikStation))
        return message("StationReplaced",
                       QStringLiteral(u"%1 : la méthode italienne calcule avec une station italienne ; la station "
                                      u"«\u00a0%2\u00a0» du projet a été remplacée par «\u00a0%3\u00a0». Choisissez la "
                                      u"station ou confirmez celle-ci."));
    if (kind == QLatin1String(ikEndedEarly))
        return message("ImportEndedEarly",
                       QStringLiteral(u"%1 : le fichier importé se termine à l'intérieur de %2 « %3 » ; ce qui "
                                      u"suivait manque au projet. Importez le fichier à nouveau ou confirmez le "
                                      u"projet tel qu'il est."));
    return message("ImportUnknown",
                   QStringLiteral(u"%1 : des valeurs mises par l'importation sont à confirmer"));
}

QString TElement::ImportCheckText() const
{
    QStringList items;
    for (QString item : m_importCheck)
        items.append(QLatin1Char('"') + item.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    return items.join(QLatin1Char(','));
}

void TElement::SetImportCheckText(const QString& text)
{
    m_importCheck = SplitCommaText(TrimBlanks(text));
    if (m_importCheck.size() == 1 && m_importCheck.first().isEmpty())
        m_importCheck.clear();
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

