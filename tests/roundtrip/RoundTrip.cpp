// Edits the way the windows make them, and the figures before and after a
// save and a reopen.
#include "RoundTrip.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "libraries/uMaterials.h"
#include "libraries/uMeteos.h"
#include "reports/uResultsXML.h"
#include "uCalculationInputs.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uElement.h"
#include "uModels.h"
#include "uCodepage.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "uNormTables.h"
#include "uProgramDir.h"
#include "uTranslater.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uElemZoneOther.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uPostCalculSIA380.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>

#include <cmath>

namespace roundtrip {

namespace {

// Seventeen significant digits tell any two doubles apart, so two figure texts built with this are
// equal only when the values are bit for bit the same.
QString Number(double x) { return QString::number(x, 'g', 17); }

// 3 significant digits: the precision of what a person types.
double Typed(double x)
{
    // Zero and non-finite values go back unchanged: the logarithm below would be minus infinity or
    // NaN for them.
    if (x == 0 || !std::isfinite(x))
        return x;
    // The scale moves the third significant digit to the units place. For example, 1234.5 has
    // log10 3.09, floor 3, so the scale is 0.1 and the result is round(123.45) / 0.1 = 1230. For
    // 0.04567 the floor is -2, the scale is 10^4, and the result is 457 / 10^4 = 0.0457.
    const double scale = std::pow(10.0, 2 - std::floor(std::log10(std::fabs(x))));
    return std::round(x * scale) / scale;
}

// Walks the tree depth first, children before their own descendants, so that Active is in tree
// order. It does not include the root itself. Each element's trash list is appended but not
// walked, so the children of a trashed element are in neither list.
void Collect(TElement* e, QList<TElement*>& active, QList<TElement*>& trash)
{
    for (TElement* c : e->Children()) {
        active.append(c);
        Collect(c, active, trash);
    }
    for (TElement* c : e->TrashList())
        trash.append(c);
}

// Maps a 32-bit draw onto the list by remainder: with a draw of 7 and three entries, index 1 is
// chosen. An empty list gives nullptr, which every edit treats as "no edit".
template <class T> T* Pick(const QList<T*>& list, quint32 draw)
{
    return list.isEmpty() ? nullptr : list.at(static_cast<int>(draw % static_cast<quint32>(list.size())));
}

// Looks only at the building's direct children; a zone nested deeper would not be listed.
QList<TElement*> Zones(TElement* building)
{
    QList<TElement*> zones;
    for (TElement* c : building->Children())
        if (IsZoneType(c->ElementType()))
            zones.append(c);
    return zones;
}

// A real property with a value to scale, not one the calculation never reads
// as a number of its own (kinds and flags are integers, not reals).
bool ScaledProperty(const TElement* e, int index)
{
    const TPropertyInfo& info = e->PropertyInfo(index);
    if (info.Kind != pkReal)
        return false;
    const double v = e->EffectiveValue(index).toReal();
    return v != 0 && std::isfinite(v);
}

// Candidates are gathered first so that the second draw picks among scalable reals only. The new
// value is the effective value times Factor, cut to three significant digits: 0.35 with a Factor
// of 1.2 becomes 0.42. An element with no candidate gives an empty text, so the edit counts as not
// made.
QString ScaleRealProperty(TElement* e, const TEdit& edit)
{
    QList<int> indexes;
    for (int i = 0; i < e->PropertyCount(); ++i)
        if (ScaledProperty(e, i))
            indexes.append(i);
    if (indexes.isEmpty())
        return {};
    const int index = indexes.at(static_cast<int>(edit.Pick2 % static_cast<quint32>(indexes.size())));
    const double v = Typed(e->EffectiveValue(index).toReal() * edit.Factor);
    e->SetValue(index, Variant(v), false, true, true);
    return QStringLiteral("%1.%2 = %3").arg(e->Name(), e->PropertyInfo(index).Key, Number(v));
}

// A value of a list of reals (a layer width) of the element, scaled.
QString ScaleListValue(TElement* e, const TEdit& edit)
{
    for (int i = 0; i < e->PropertyCount(); ++i) {
        if (e->PropertyInfo(i).Kind != pkRealList)
            continue;
        Variant list = e->EffectiveValue(i);
        if (!list.isArray() || list.count() == 0)
            continue;
        const int at = static_cast<int>(edit.Pick2 % static_cast<quint32>(list.count()));
        const double v = list.at(at).toReal();
        if (v <= 0)
            continue;
        // The whole list is set back in one call, with only the drawn item scaled and cut to three
        // significant digits.
        list[at] = Variant(Typed(v * edit.Factor));
        e->SetValue(i, list, false, true, true);
        return QStringLiteral("%1.%2[%3] = %4").arg(e->Name(), e->PropertyInfo(i).Key).arg(at).arg(Number(list.at(at).toReal()));
    }
    return {};
}

// ---- The edits, one function each -----------------------------------------------------------

// What an edit may pick from: the project as it stands before the edit.
struct TEditContext {
    // Bound once at construction. Every list below describes the tree before the edit runs, so an
    // edit that inserts or deletes does not see its own change.
    TdmHelvora& Dm;
    TElemBuilding* Building;
    const TEdit& Edit;
    QList<TElement*> Active;     // every element of the tree, in tree order
    QList<TElement*> Trash;      // every element in a trash
    QList<TElement*> Surfaces;   // the active surfaces
    QList<TElement*> Items;      // the active windows, doors, bridges and other items of surfaces
    QList<TElement*> Zones;
    TElement* Picked;            // the active element the first draw picks

    TEditContext(TdmHelvora& dm, TElemBuilding* building, const TEdit& edit)
        : Dm(dm), Building(building), Edit(edit)
    {
        Collect(building, Active, Trash);
        // The building itself is never picked, because Collect leaves out the root. Picked is
        // nullptr only when the building has no children.
        Picked = Pick(Active, edit.Pick);
        for (TElement* x : Active) {
            // The building and the zones fall into neither list, so copies and material edits
            // never pick them.
            if (IsEnvelopeType(x->ElementType()))
                Surfaces.append(x);
            else if (IsItemType(x->ElementType()))
                Items.append(x);
        }
        Zones = roundtrip::Zones(building);
    }
    // Where an element of the class may be dropped: the building, its zones
    // and their surfaces that take it (as the windows' palettes offer).
    QList<TElement*> Containers(const TElementClass& cls) const
    {
        QList<TElement*> into;
        // The order is the building, then the zones, then the surfaces. Pick indexes into this
        // combined list, so changing the order changes which container a given draw selects.
        for (TElement* x : QList<TElement*>{Building} + Zones + Surfaces)
            if (x->CanContain(&cls))
                into.append(x);
        return into;
    }
    // The model the first draw picks, or nullptr.
    TElement* PickedModel() const
    {
        if (Dm.Models().Count() == 0)
            return nullptr;
        // Uses the same first draw as Picked. For a given edit, the model chosen and the active
        // element chosen are therefore not independent.
        return Dm.Models().Entry(static_cast<int>(Edit.Pick % static_cast<quint32>(Dm.Models().Count())))->Model();
    }
};

QString EditRealValue(TEditContext& c)
{
    return c.Picked ? ScaleRealProperty(c.Picked, c.Edit) : QString();
}

QString EditListValue(TEditContext& c)
{
    return c.Picked ? ScaleListValue(c.Picked, c.Edit) : QString();
}

// The situation kind is Pick2 modulo 5. The quotient by 5 is used again as a second, independent
// choice: the linked zone, or the secondary situation of an unheated neighbour.
QString EditAdjacency(TEditContext& c)
{
    auto* s = dynamic_cast<TElemEnveloppe*>(Pick(c.Surfaces, c.Edit.Pick));
    if (!s)
        return {};
    // As the envelope window's situation buttons and lists set it.
    // "Against a zone" is offered only when a zone can be picked.
    const quint32 draw = c.Edit.Pick2;
    const int kind = static_cast<int>(draw % 5);
    TElementNameList linkable;
    s->ListLinkableZones(linkable);
    // When no zone can be linked, the edit is dropped before anything changes, so the surface is
    // never left against a zone with no link.
    if (kind == agZone && linkable.isEmpty())
        return {};
    s->SetAgainst_P(kind, false, true, true);
    // The secondary situation is reset before the branch, so only the unheated kind ends with a
    // non-zero one.
    s->SetAgainst_S(0, false, true, true);
    if (kind == agZone) {
        s->SetLink(linkable.at(static_cast<int>((draw / 5) % linkable.size())).second);
    } else if (kind == agGround) {
        TElementNameList floors;
        s->ListLinkableFloors(floors);
        // Factor lies in [0.5, 1.5), so about half of the ground edits leave the surface without a
        // floor link even when floors exist.
        s->SetLink(floors.isEmpty() || c.Edit.Factor < 1 ? nullptr : floors.first().second);
    } else {
        if (s->Link())
            s->SetLink(nullptr);
        if (kind == agUnheated)
            s->SetAgainst_S(static_cast<int>((draw / 5) % 9), false, true, true);
    }
    return QStringLiteral("%1 situation %2 -> %3").arg(s->Name()).arg(kind).arg(s->Link() ? s->Link()->Name() : QStringLiteral("-"));
}

QString EditRename(TEditContext& c)
{
    TElement* e = c.Picked;
    if (!e)
        return {};
    // Names carry what the file must escape or encode.
    static const QString suffixes[] = {QStringLiteral(" bis"), QStringLiteral(u" «2»"),
                                       QStringLiteral(" = 1,5 %"), QStringLiteral(u" l'été"),
                                       QStringLiteral(" \"x\""), QStringLiteral(u" Δ")};
    // UniqueName on the building keeps names distinct after the suffix is added. Links and the
    // file comparison match elements by name, so a duplicate would make them ambiguous.
    const QString name = c.Building->UniqueName(e->Name() + suffixes[c.Edit.Pick2 % 6]);
    const QString old = e->Name();
    e->Rename(name);
    return QStringLiteral("%1 renamed %2").arg(old, name);
}

QString EditTextValue(TEditContext& c)
{
    TElement* e = c.Picked;
    if (!e)
        return {};
    QList<int> indexes;
    // The station is left out here. It changes only through EditStation, which picks a name from
    // the weather list.
    for (int i = 0; i < e->PropertyCount(); ++i)
        if (e->PropertyInfo(i).Kind == pkText && !e->EffectiveValue(i).toText().isEmpty()
            && e->PropertyInfo(i).Key != QLatin1String("Station"))
            indexes.append(i);
    if (indexes.isEmpty())
        return {};
    const int index = indexes.at(static_cast<int>(c.Edit.Pick2 % static_cast<quint32>(indexes.size())));
    static const QString texts[] = {QStringLiteral(u" «é»"), QStringLiteral(" = 1,5"),
                                    QStringLiteral(" \"x\" ;"), QStringLiteral(u" Δ")};
    // The suffix is chosen by Pick2 / 7 and the property by Pick2 modulo the candidate count, so
    // the two choices vary separately for one draw.
    const QString text = e->EffectiveValue(index).toText() + texts[(c.Edit.Pick2 / 7) % 4];
    e->SetValue(index, Variant(text), false, true, true);
    return QStringLiteral("%1.%2 = %3").arg(e->Name(), e->PropertyInfo(index).Key, text);
}

// A copy of a surface or an item in its own parent, or dropped into another
// zone's or surface's window.
QString EditCopy(TEditContext& c)
{
    // Surfaces come before items in the combined list, so the draw covers both kinds with one
    // index.
    TElement* source = Pick(c.Surfaces + c.Items, c.Edit.Pick);
    if (!source)
        return {};
    // Two edit kinds share this function. A drag copies into a container chosen by the second
    // draw; the other kind copies next to the source, under its own parent.
    const bool drag = c.Edit.Kind == ekDragToZone;
    TElement* into = drag ? Pick(c.Containers(source->ElementClass()), c.Edit.Pick2) : source->Parent();
    // A drag into the source's own parent is refused, so a drag always lands somewhere other than
    // where a plain copy would.
    if (!into || !into->CanContain(&source->ElementClass()) || (drag && into->Children().contains(source)))
        return {};
    TElement* copy = source->Duplicate(into);
    // The duplicate is given its insertion step just as a palette drop would, before anything
    // reads it.
    copy->AfterInsert(false);
    return QStringLiteral("%1 copied into %2 as %3").arg(source->Name(), into->Name(), copy->Name());
}

QString EditDelete(TEditContext& c)
{
    TElement* e = c.Picked;
    // The last remaining zone is never deleted; with one zone, the project would have no zone left
    // to calculate.
    if (!e || (IsZoneType(e->ElementType()) && c.Zones.size() < 2))
        return {};
    // Moving to the trash keeps the element, with its links waiting to be restored, so
    // EditUndelete can bring it back.
    e->MoveToTrash();
    return QStringLiteral("%1 deleted").arg(e->Name());
}

QString EditUndelete(TEditContext& c)
{
    // Draws only among trashed elements that hang directly off an active element, because Collect
    // does not walk into trashed subtrees.
    TElement* t = Pick(c.Trash, c.Edit.Pick);
    if (!t)
        return {};
    t->RestoreFromTrash();
    return QStringLiteral("%1 undeleted").arg(t->Name());
}

// A model made of an element dragged into the library: of every kind the
// library offers under the calculation type.
QString EditMakeModel(TEditContext& c)
{
    QList<TElement*> sources;
    for (TElement* x : c.Active)
        if (!x->Model() && TModelList::AcceptsClass(&x->ElementClass()) && Core()->KindAllowed(x->ElementType()))
            sources.append(x);
    TElement* source = Pick(sources, c.Edit.Pick);
    if (!source)
        return {};
    TModelElement* entry = c.Dm.Models().AddModelFrom(source);
    // AddModelFrom may give no entry; the edit then counts as not made.
    return entry ? QStringLiteral("model made of %1").arg(source->Name()) : QString();
}

QString EditModel(TEditContext& c)
{
    TElement* model = c.PickedModel();
    if (!model)
        return {};
    // Opening the model's window changes nothing by itself; then a value,
    // one time in three a layer's width where the model has layers.
    QString d = c.Edit.Pick2 % 3 == 0 ? ScaleListValue(model, c.Edit) : QString();
    if (d.isEmpty())
        d = ScaleRealProperty(model, c.Edit);
    return d.isEmpty() ? QString() : QStringLiteral("model ") + d;
}

QString EditDropModel(TEditContext& c)
{
    TElement* model = c.PickedModel();
    TElement* into = model ? Pick(c.Containers(model->ElementClass()), c.Edit.Pick2) : nullptr;
    if (!into)
        return {};
    // The child is created with an empty name and then given its insertion step, just as a drop
    // from the model palette is.
    TElement* child = TElement::CreateFromModel(into, model, QString());
    if (!child)
        return {};
    child->AfterInsert(false);
    return QStringLiteral("model %1 dropped into %2").arg(model->Name(), into->Name());
}

QString EditDetach(TEditContext& c)
{
    QList<TElement*> instances;
    for (TElement* x : c.Active)
        if (x->Model())
            instances.append(x);
    TElement* x = Pick(instances, c.Edit.Pick);
    if (!x)
        return {};
    // The window's two buttons: detach, or back to the model (its own values
    // dropped, the question answered "Yes").
    if (c.Edit.Kind == ekResetToModel) {
        x->ReattachToModel();
        return QStringLiteral("%1 back to its model").arg(x->Name());
    }
    x->DetachFromModel();
    return QStringLiteral("%1 detached").arg(x->Name());
}

// The library editor changes the user's materials only (the shipped ones are
// locked): a locked material is copied to a user material that one surface
// takes in its layers; the user's file is written when the editor closes.
QString EditMaterial(TEditContext& c)
{
    TdmHelvora& dm = c.Dm;
    auto* s = dynamic_cast<TElemEnveloppe*>(Pick(c.Surfaces, c.Edit.Pick));
    if (!s)
        return {};
    // The surface's layer list holds material IDs. The second draw picks one layer, and only that
    // layer's material is considered.
    Variant ids = s->GetU_Element_Type();
    if (!ids.isArray() || ids.count() == 0)
        return {};
    const int at = static_cast<int>(c.Edit.Pick2 % static_cast<quint32>(ids.count()));
    TMaterial* m = dm.Materials().FindMaterial(ids.at(at).toText());
    // Composites and materials without a positive conductivity are skipped, so only a plain layer
    // material is scaled.
    if (!m || m->IsComposite() || m->Conductivity <= 0)
        return {};
    const double conductivity = Typed(m->Conductivity * c.Edit.Factor);
    QString what;
    // A locked material is never changed. A user copy with a fresh ID takes the scaled
    // conductivity, and only the picked surface's layer is pointed at it; every other surface
    // keeps the locked material.
    if (m->Locked) {
        auto copy = std::make_unique<TMaterial>(&dm.Materials());
        copy->uqID = TMaterial::NewUqID();
        copy->SrcType = srcUser;
        copy->names = m->names;
        copy->idGroup = m->idGroup;
        copy->Density = m->Density;
        copy->Conductivity = conductivity;
        copy->Spec_Heat = m->Spec_Heat;
        copy->Mu_Min = m->Mu_Min;
        copy->Mu_Max = m->Mu_Max;
        copy->Emissivity = m->Emissivity;
        copy->En_Content = m->En_Content;
        copy->FixedThickness = m->FixedThickness;
        TMaterial* added = dm.Materials().Add(std::move(copy));
        ids[at] = Variant(added->uqID);
        s->SetU_Element_Type(ids, false, true, true);
        what = QStringLiteral("user copy of material %1 in %2").arg(m->uqID, s->Name());
    } else {
        // An unlocked user material is changed in place, so every surface and model that uses it
        // sees the new conductivity.
        dm.Materials().ChangeMaterial(m, [conductivity](TMaterial& x) { x.Conductivity = conductivity; });
        what = QStringLiteral("material %1").arg(m->uqID);
    }
    QStringList errors;
    // The user files are written after every material edit. The returned errors are not looked at;
    // the reopen comparison shows whether the file kept the change.
    dm.Materials().SaveUserFiles(&errors);
    return what + QStringLiteral(" conductivity ") + Number(conductivity);
}

// The same for glazings: the editor writes the user's glazing file.
QString EditGlazing(TEditContext& c)
{
    TdmHelvora& dm = c.Dm;
    QList<TElemItemWindow*> windows;
    // Windows in the tree and window models are both eligible, so a glazing change can reach the
    // project through a model.
    for (TElement* x : c.Active)
        if (auto* w = dynamic_cast<TElemItemWindow*>(x))
            windows.append(w);
    for (int i = 0; i < dm.Models().Count(); ++i)
        if (auto* w = dynamic_cast<TElemItemWindow*>(dm.Models().Entry(i)->Model()))
            windows.append(w);
    TElemItemWindow* w = Pick(windows, c.Edit.Pick);
    TGlazing* g = w ? w->GetGlazing() : nullptr;
    if (!g || g->U <= 0)
        return {};
    const double u = Typed(g->U * c.Edit.Factor);
    TGlazing edited(&dm.Glazings());
    // A user glazing keeps its ID and is overwritten. A shipped one gets a new ID, so the stored
    // entry becomes a separate user glazing.
    edited.uqID = g->SrcType == gsUser ? g->uqID : TGlazing::NewUqID();
    edited.SrcType = gsUser;
    edited.Names = g->Names;
    edited.U = u;
    edited.Gg = g->Gg;
    edited.Gp = g->Gp;
    edited.TLum = g->TLum;
    edited.Type = g->Type;
    edited.idNorme = g->idNorme;
    // When the user entry cannot be stored, nothing in memory changes and the edit counts as not
    // made.
    if (!dm.Glazings().SaveUserGlazing(edited))
        return {};
    // The editor refreshes the program's glazing tables (the report's window
    // models read them) once an entry is stored.
    const auto refreshTables = [&dm] {
        dm.Glazings().FillTable(dm.GlazingTable(), 255);
        dm.RefreshGlazingViews();
    };
    if (g->SrcType == gsUser) {
        dm.Glazings().ChangeGlazing(g, [u](TGlazing& x) { x.U = u; });
        refreshTables();
        return QStringLiteral("glazing %1 U %2").arg(g->uqID, Number(u));
    }
    auto copy = std::make_unique<TGlazing>(&dm.Glazings());
    TGlazing* added = copy.get();
    *added = edited;
    // The copy's fields come from the edited record, and ownership passes to the glazing list
    // under the new ID. Only the picked window is switched to it below.
    dm.Glazings().AddObject(added->uqID, std::move(copy));
    refreshTables();
    w->SetGlazing(added, false, true, true);
    return QStringLiteral("user copy of glazing %1 in %2, U %3").arg(g->uqID, w->Name(), Number(u));
}

QString EditStation(TEditContext& c)
{
    const TMeteoList& meteos = c.Dm.Meteos();
    if (meteos.Count() == 0)
        return {};
    // Only names from the loaded weather list are set, so the station always names a known list
    // entry.
    const QString name = meteos.Name(static_cast<int>(c.Edit.Pick % static_cast<quint32>(meteos.Count())));
    c.Building->SetStation(name, false, true, true);
    return QStringLiteral("station %1").arg(name);
}

QString EditCalcType(TEditContext& c)
{
    // The type is Pick modulo 6, so every value from 0 to 5 can occur.
    const int type = static_cast<int>(c.Edit.Pick % 6);
    c.Building->SetNormForCalculus(type, false, true, true);
    return QStringLiteral("calculation type %1").arg(type);
}

QString EditPeriod(TEditContext& c)
{
    // The first month is one of 8 to 11 and the last one of 3 to 6, so the period always spans the
    // turn of the year. For example, a Pick of 5 and a Pick2 of 10 give 9 to 5.
    const int first = 8 + static_cast<int>(c.Edit.Pick % 4);
    const int last = 3 + static_cast<int>(c.Edit.Pick2 % 4);
    c.Building->Setperiod_First_Month(first, false, true, true);
    c.Building->Setperiod_Last_Month(last, false, true, true);
    return QStringLiteral("heating period %1 to %2").arg(first).arg(last);
}

QString EditLanguage(TEditContext& c)
{
    const int language = static_cast<int>(c.Edit.Pick % 4);
    // The language is set, the options are checked against it, and then every text is translated
    // again in that order. Saved names and texts may depend on the language in force, which is why
    // Check records it for each step.
    c.Dm.Translator().SetLanguage(language);
    c.Dm.Options().CheckLanguage(language);
    c.Dm.Translator().TranslateAll();
    return QStringLiteral("language %1").arg(language);
}

// A model's situation, as its window's buttons set it (its question
// answered "Yes").
QString EditModelAdjacency(TEditContext& c)
{
    // Only envelope models qualify. With no models, or a non-envelope model drawn, nothing
    // changes.
    auto* model = dynamic_cast<TElemEnveloppe*>(c.PickedModel());
    if (!model)
        return {};
    const int kind = static_cast<int>(c.Edit.Pick2 % 5);
    model->SetAgainst_P(kind, false, true, true);
    // As on a surface, the secondary situation is non-zero only for the unheated kind. Models hold
    // no link, so none is set here.
    model->SetAgainst_S(kind == agUnheated ? static_cast<int>((c.Edit.Pick2 / 5) % 9) : 0, false, true, true);
    return QStringLiteral("model %1 situation %2").arg(model->Name()).arg(kind);
}

using TEditFunction = QString (*)(TEditContext&);

// By kind, in the order of TEditKind.
constexpr TEditFunction kEdits[ekKindCount] = {
    EditRealValue, EditListValue, EditAdjacency, EditRename,   EditTextValue,
    EditCopy,      EditCopy,      EditDelete,    EditUndelete, EditMakeModel,
    EditModel,     EditDropModel, EditDetach,    EditMaterial, EditGlazing,
    EditStation,   EditCalcType,  EditPeriod,    EditLanguage, EditModelAdjacency,
    EditDetach,
};

} // namespace

std::vector<TEdit> RandomEdits(quint32 seed, int count)
{
    // Seeded, so one seed always gives the same list of edits. Shrink relies on this to replay a
    // failing run.
    QRandomGenerator random(seed);
    std::vector<TEdit> edits;
    edits.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TEdit e;
        // Each edit draws its values in a fixed order: kind, Pick, Pick2, then Factor. Changing
        // that order changes every edit made from a given seed.
        e.Kind = static_cast<TEditKind>(random.bounded(static_cast<int>(ekKindCount)));
        e.Pick = random.generate();
        e.Pick2 = random.generate();
        // bounded(1.0) lies in [0, 1), so every scale factor lies in [0.5, 1.5).
        e.Factor = 0.5 + random.bounded(1.0);
        edits.push_back(e);
    }
    return edits;
}

// ---- The project -----------------------------------------------------------------------------

TEditedProject::TEditedProject(const QString& folder)
{
    Q_UNUSED(folder);
    m_dm = std::make_unique<TdmHelvora>();
    // The module is given this project's own port before its libraries load.
    m_dm->SetPort(&m_port);
    m_dm->SetHeaderProgramName(QStringLiteral("helvora"));
    const QStringList errors = m_dm->LoadLibraries();
    // Library errors are reported as a non-fatal test failure, and the object is still built, so a
    // test goes on with whatever libraries did load.
    if (!errors.isEmpty())
        ADD_FAILURE() << errors.join(u'\n').toStdString();
}

TEditedProject::~TEditedProject() = default;

// Gives nullptr while no project is open; State and DifferencesFromFile check for this.
TElement* TEditedProject::Building() const { return m_dm->ProjectBuilding(); }

QString TEditedProject::Apply(const TEdit& edit)
{
    // A kind outside the table gives an empty text, just as an edit that found nothing to change
    // does.
    if (edit.Kind < 0 || edit.Kind >= ekKindCount)
        return {};
    // A new context is built for each edit, so its lists show the tree as the previous edits left
    // it.
    TEditContext context(*m_dm, static_cast<TElemBuilding*>(Building()), edit);
    return kEdits[edit.Kind](context);
}

QString TEditedProject::Figures()
{
    TdmHelvora& dm = *m_dm;
    auto* building = static_cast<TElemBuilding*>(Building());
    // Every calculation of the program starts so: what is kept past it is
    // kept by the calculation-inputs stamp alone.
    building->ResetResultsTree();
    QStringList out;
    QStringList errors;
    // The check's result and its messages come first in the text, so a change in validity shows as
    // an early difference.
    out << QStringLiteral("check %1").arg(building->CheckTree(0, &errors));
    out << errors;
    for (TElement* zone : Zones(building)) {
        if (auto* other = dynamic_cast<TElemZoneOther*>(zone)) {
            QStringList t;
            // Monthly temperatures of unheated zones, months 1 to 12, show changes in situations
            // and links even where no heated balance is affected.
            for (int m = 1; m <= 12; ++m)
                t << Number(other->GetTemperature(m));
            out << zone->Name() + QStringLiteral(" temperatures ") + t.join(u' ');
        }
    }
    // The balance of each heated zone, as the balance window shows it even
    // while a check fails.
    for (TElement* z : building->HeatedZones()) {
        auto* zone = static_cast<TElemZoneHeated*>(z);
        // The value set of the calculation type, as the windows set it.
        zone->ValueSetMode = static_cast<unsigned char>(SIAVariantOf(building->CalcType()));
        // A zone that cannot be calculated adds a line saying so instead of stopping the run, so
        // kept and recalculated figures can still be compared for it.
        try {
            THeatedZoneData data(*zone);
            QList<TElement*> elements;
            zone->CollectDescendants(elements);
            double qh = 0;
            double sre = 0;
            GetZoneHeatingDemand(data, elements, 0, qh, sre);
            out << QStringLiteral("%1 Qh %2 SRE %3").arg(zone->Name(), Number(qh), Number(sre));
            for (int m = 1; m <= 12; ++m) {
                // The collected descendants are passed in, so each month's balance is built from
                // the same elements as the demand above.
                const TMonthlyBalance b = ComputeMonthlyBalance(data, m, &elements);
                out << QStringLiteral("%1 month %2: gains %3 losses %4 H %5 Qh %6 wall %7 roof %8 floor %9")
                           .arg(zone->Name()).arg(m)
                           .arg(Number(b.Gains), Number(b.Losses), Number(b.H), Number(b.Qh),
                                Number(b.Wall), Number(b.Roof), Number(b.Floor));
            }
        } catch (const EHelvora& e) {
            out << zone->Name() + QStringLiteral(" cannot be calculated: ") + e.message();
        } catch (const std::exception& e) {
            out << zone->Name() + QStringLiteral(" cannot be calculated: ") + QString::fromUtf8(e.what());
        }
    }
    // A project not ready for the full calculation gives only the check and the zone balances,
    // with no results file.
    if (!dm.IsReadyForCalculation(false))
        return out.join(u'\n');
    QString message;
    const bool done = dm.CalculateAndPreview(true, message);
    out << QStringLiteral("calculated %1 %2").arg(done).arg(message);
    const QString key = NormTexts()[building->CalcType()].Key;
    const QString file = ResultsXMLFileName(dm.ProjectFileName(), key);
    QFile xml(file);
    if (xml.open(QIODevice::ReadOnly))
        out << QString::fromUtf8(xml.readAll());
    // The results file is removed once it is read, so a later call that writes none cannot pick up
    // this one's content.
    QFile::remove(file);
    return out.join(u'\n');
}

QString FullRecalculation(TEditedProject& project)
{
    // Figures runs while a TFullPass on the building is alive, and the pass ends when the function
    // returns. Check compares the result with figures computed without one.
    const TFullPass pass(*project.Building());
    return project.Figures();
}

namespace {

void ElementState(TElement* e, const QString& indent, QStringList& out)
{
    // One header line per element: class, name and GUID, then any marks among trash, model, link,
    // link to restore, lost link, awaited situation and import checks, joined by "; ".
    QStringList head{indent + QString::fromLatin1(e->ElementClass().Name) + u' ' + e->Name() + u' ' + e->Guid()};
    if (e->InTrash())
        head << QStringLiteral("in the trash");
    if (e->Model())
        head << QStringLiteral("model ") + e->Model()->Name();
    if (e->Link())
        head << QStringLiteral("link ") + e->Link()->Name();
    if (TElement* waits = e->LinkToRestore()) {
        QStringList keys;
        for (int i : e->InheritedForRestore())
            keys << e->PropertyInfo(i).Key;
        head << QStringLiteral("link to restore %1 inheriting %2").arg(waits->Name(), keys.join(u','));
    }
    if (auto* s = dynamic_cast<TElemEnveloppe*>(e)) {
        if (s->LinkLostOnLoad())
            head << QStringLiteral("link lost \"%1\"").arg(s->UnresolvedLinkName());
        if (!e->IsModel() && s->AwaitsAdjacency())
            head << QStringLiteral("waits for its situation");
    }
    for (const QStringList& mark : e->ImportChecks())
        head << QStringLiteral("mark ") + mark.join(u'|');
    out << head.join(QStringLiteral("; "));
    // Every property follows as key = value text, indented two more spaces, so a change in any
    // value shows as a line difference.
    for (int i = 0; i < e->PropertyCount(); ++i)
        out << indent + QStringLiteral("  ") + e->PropertyInfo(i).Key + QStringLiteral(" = ") + e->ValueToText(i);
    for (TElement* c : e->Children())
        ElementState(c, indent + QStringLiteral("  "), out);
    // Trashed children are walked in full after the active ones, unlike Collect, so the state
    // covers what a trash holds.
    for (TElement* c : e->TrashList())
        ElementState(c, indent + QStringLiteral("  "), out);
}

// An element block of a project file as the file holds it.
struct TFileBlock {
    QString Keyword;
    QString Model;
    // Keys are kept in file order with duplicates. Value gives the last occurrence.
    QList<std::pair<QString, QString>> Keys;
    std::vector<TFileBlock> Children;
    // The last value of the key (compared without case); has: whether any.
    QString Value(const QString& key, bool* has = nullptr) const
    {
        if (has)
            *has = false;
        QString value;
        for (const auto& [k, v] : Keys)
            if (SameTextAscii(k, key)) {
                value = v;
                if (has)
                    *has = true;
            }
        return value;
    }
};

QString FirstToken(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] != u' ' && line[i] != u'\t')
        ++i;
    // With no blank in the line, the token is the whole line.
    return line.first(i);
}

// The block up to its END line; false when the lines end before it.
bool ReadFileBlock(const QStringList& lines, qsizetype& i, bool unescape, TFileBlock& block)
{
    while (i < lines.size()) {
        const QString line = TrimBlanks(lines.at(i++));
        const QString token = UpperAscii(FirstToken(line));
        if (token == QLatin1String("END"))
            return true;
        if (token == QLatin1String("BEGIN")) {
            TFileBlock child;
            // "BEGIN" is five characters. The rest holds the keyword, and a model name after an
            // "=" when there is one.
            QString rest = line.mid(5);
            const qsizetype equals = rest.indexOf(u'=');
            child.Keyword = TrimBlanks(equals < 0 ? rest : rest.left(equals));
            child.Model = equals < 0 ? QString() : TrimBlanks(rest.mid(equals + 1));
            const bool ended = ReadFileBlock(lines, i, unescape, child);
            block.Children.push_back(std::move(child));
            if (!ended)
                return false;
            continue;
        }
        QString key;
        QString value;
        // Lines that do not split into a key and a value are skipped without failing the block.
        if (!SplitKeyValue(line, key, value))
            continue;
        block.Keys.append({key, unescape ? UnescapeText(value, u'%') : value});
    }
    return false;
}

// The building block and the model blocks of a project file.
void ReadProjectBlocks(const QString& file, TFileBlock& building, std::vector<TFileBlock>& models)
{
    QStringList lines;
    ReadCp1252Lines(file, lines);
    int version = -1;
    // The last FILE_VERSION line anywhere in the file counts. Without one, the version is -1 and
    // values are read without unescaping.
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("FILE_VERSION=")))
            version = line.mid(13).trimmed().toInt();
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString line = TrimBlanks(lines.at(i++));
        if (UpperAscii(FirstToken(line)) != QLatin1String("BEGIN"))
            continue;
        const QString keyword = UpperAscii(TrimBlanks(line.mid(5)));
        if (keyword == QLatin1String("BUILDING")) {
            ReadFileBlock(lines, i, version >= 2, building);
        } else if (keyword == QLatin1String("MODELS")) {
            TFileBlock list;
            ReadFileBlock(lines, i, version >= 2, list);
            // The model blocks are the children of the MODELS block; a MODELS block is kept only
            // for them.
            models = std::move(list.Children);
        } else {
            // A library block: passed over with what it nests.
            int depth = 1;
            while (i < lines.size() && depth > 0) {
                const QString token = UpperAscii(FirstToken(TrimBlanks(lines.at(i++))));
                // Skips a block by counting nested BEGIN and END lines. A block with one nested
                // block goes from depth 1 to 2, back to 1 and then to 0, ending just past its own
                // END.
                depth += token == QLatin1String("BEGIN") ? 1 : token == QLatin1String("END") ? -1 : 0;
            }
        }
    }
}

// Two value texts of one property: equal as texts, or as numbers item by item.
bool SameValueText(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Values are split on commas and compared item by item. "1.50,2" and "1.5, 2" match as
    // numbers, while lists of different lengths never match.
    const QStringList x = a.split(u',');
    const QStringList y = b.split(u',');
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        if (x.at(i).trimmed() == y.at(i).trimmed())
            continue;
        bool okX = false;
        bool okY = false;
        const double u = x.at(i).trimmed().toDouble(&okX);
        const double v = y.at(i).trimmed().toDouble(&okY);
        if (!okX || !okY || u != v)
            return false;
    }
    return true;
}

void CompareWithFile(const TFileBlock& f, TElement* e, const QString& path, QStringList& out)
{
    const QString where = path + u'/' + e->Name();
    const auto differs = [&out, &where](const QString& what, const QString& file, const QString& open) {
        out << QStringLiteral("%1: %2 \"%3\" in the file, \"%4\" open").arg(where, what, file, open);
    };
    bool has = false;
    // The name is compared only when the block has a Name key.
    const QString name = f.Value(QStringLiteral("Name"), &has);
    if (has && ElementNameText(name) != e->Name())
        differs(QStringLiteral("name"), name, e->Name());
    // Both the model's name and whether there is a model at all must agree, so an empty name in
    // the file against an open instance is reported.
    if (!SameElementName(f.Model, e->Model() ? e->Model()->Name() : QString()) || f.Model.isEmpty() != !e->Model())
        differs(QStringLiteral("model"), f.Model, e->Model() ? e->Model()->Name() : QString());
    const QString status = f.Value(QStringLiteral("status")).trimmed();
    // Any status other than empty or "0" means the element is in the trash.
    if ((!status.isEmpty() && status != QLatin1String("0")) != e->InTrash())
        differs(QStringLiteral("status"), status, e->InTrash() ? QStringLiteral("-1") : QStringLiteral("0"));
    for (const auto& [key, value] : f.Keys) {
        const int index = e->PropertyIndex(key);
        if (index < 0)
            continue;
        // For an instance, "." in the file means the value is inherited. A difference in
        // inheritance is reported first; a value inherited on both sides is not compared.
        const bool fileInherits = e->Model() && value == QLatin1String(".");
        if (e->Model() && fileInherits != e->Cell(index).Inherited)
            differs(key, value, e->Cell(index).Inherited ? QStringLiteral("inherited") : e->ValueToText(index));
        else if (!fileInherits && !SameValueText(value, e->ValueToText(index)))
            differs(key, value, e->ValueToText(index));
    }
    // The link, and the link a trash cut (named "elem_adj" within the trash).
    const QString link = ElementNameText(f.Value(QStringLiteral("elem_adj")));
    const bool within = e->WithinTrash();
    // Inside a trash, the file's elem_adj names the link that is waiting to be restored, so that
    // link stands in for the live link.
    TElement* linked = e->Link() ? e->Link() : within ? e->LinkToRestore() : nullptr;
    const QString open = linked ? linked->Name() : QString();
    if (link.isEmpty() != open.isEmpty() || !SameElementName(link, open))
        differs(QStringLiteral("link"), link, open);
    // Outside a trash, a link to restore is expected in the file only while the element has no
    // live link.
    if (!within) {
        const QString restore = ElementNameText(f.Value(QStringLiteral("elem_adj_restore")));
        const QString waits = e->LinkToRestore() && !e->Link() ? e->LinkToRestore()->Name() : QString();
        if (restore.isEmpty() != waits.isEmpty() || !SameElementName(restore, waits))
            differs(QStringLiteral("link to restore"), restore, waits);
    }
    // The children by their guid, else in their order, active and in the trash.
    QList<TElement*> active = e->Children();
    QList<TElement*> trash = e->TrashList();
    for (const TFileBlock& child : f.Children) {
        const QString guid = child.Value(QStringLiteral("guid")).trimmed();
        const QString childStatus = child.Value(QStringLiteral("status")).trimmed();
        // A child without a GUID takes the first element still unmatched in the active or trash
        // list, chosen by its status, so the file's order decides the match.
        QList<TElement*>& list = !childStatus.isEmpty() && childStatus != QLatin1String("0") ? trash : active;
        TElement* match = nullptr;
        const QList<TElement*> candidates = guid.isEmpty() ? list : e->Children() + e->TrashList();
        for (TElement* c : candidates)
            if (guid.isEmpty() || c->Guid().compare(guid, Qt::CaseInsensitive) == 0) {
                match = c;
                break;
            }
        if (!match) {
            out << QStringLiteral("%1: the %2 \"%3\" of the file is missing").arg(where, child.Keyword, child.Value(QStringLiteral("Name")));
            continue;
        }
        // Matched elements are removed from both lists, so the elements left over afterwards are
        // the ones the file lacks.
        active.removeOne(match);
        trash.removeOne(match);
        CompareWithFile(child, match, where, out);
    }
    for (TElement* c : active + trash)
        out << QStringLiteral("%1: \"%2\" is not in the file").arg(where, c->Name());
}

} // namespace

QString State(TEditedProject& project)
{
    QStringList out;
    const TModelList& models = project.Module().Models();
    // Models come before the building, each line starting with "model ", so their lines never mix
    // with the building's.
    for (int i = 0; i < models.Count(); ++i)
        ElementState(models.Entry(i)->Model(), QStringLiteral("model "), out);
    if (TElement* building = project.Building())
        ElementState(building, QString(), out);
    return out.join(u'\n');
}

QString DifferencesFromFile(TEditedProject& project, const QString& file)
{
    TFileBlock building;
    std::vector<TFileBlock> models;
    ReadProjectBlocks(file, building, models);
    QStringList out;
    const TModelList& list = project.Module().Models();
    // A difference in the number of models is reported, and then the models are compared by
    // position up to the shorter count.
    if (static_cast<int>(models.size()) != list.Count())
        out << QStringLiteral("%1 models in the file, %2 open").arg(models.size()).arg(list.Count());
    for (int i = 0; i < qMin(list.Count(), static_cast<int>(models.size())); ++i)
        CompareWithFile(models[static_cast<std::size_t>(i)], list.Entry(i)->Model(), QStringLiteral("models"), out);
    if (TElement* b = project.Building())
        CompareWithFile(building, b, QString(), out);
    else
        out << QStringLiteral("no building open");
    return out.join(u'\n');
}

QStringList ProjectFilesOfTheSources()
{
    QStringList files;
    for (const char* folder : {"examples", "tests"}) {
        QDirIterator it(testsupport::SourcePath(QString::fromLatin1(folder)), {QStringLiteral("*.bld")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // Sorted, so the order of the files does not depend on how the directory is listed.
    files.sort();
    return files;
}

QString FirstDifference(const QString& a, const QString& b)
{
    const QStringList x = a.split(u'\n');
    const QStringList y = b.split(u'\n');
    // The shorter text is padded with empty lines. The result gives the 1-based line number and
    // both lines cut to 400 characters, or an empty text when the two texts are equal.
    for (int i = 0; i < qMax(x.size(), y.size()); ++i) {
        const QString l = i < x.size() ? x.at(i) : QString();
        const QString r = i < y.size() ? y.at(i) : QString();
        if (l != r)
            return QStringLiteral("line %1:\n  %2\n  %3").arg(i + 1).arg(l.left(400), r.left(400));
    }
    return {};
}

namespace {

// The user's library files (materials, composites, glazings): program
// state beside the project, as it stood when the project was saved.
using TUserFiles = QMap<QString, QByteArray>;

TUserFiles UserLibraryFiles()
{
    TUserFiles files;
    for (const char* sub : {"MCT", "GLZ"}) {
        // Every file under the user's MCT and GLZ folders, keyed by path, with its bytes.
        QDirIterator it(UserDataFile(QString::fromLatin1(sub)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, testsupport::ReadBytes(path));
        }
    }
    return files;
}

void RestoreUserLibraryFiles(const TUserFiles& files)
{
    // Files that did not exist in the snapshot are deleted and the snapshot's files are written
    // back, so the folders match the snapshot again.
    for (const QString& path : UserLibraryFiles().keys())
        if (!files.contains(path))
            QFile::remove(path);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        testsupport::WriteBytes(it.key(), it.value());
}

// The figures and the state of the file opened in a fresh data module.
std::pair<QString, QString> Reopened(const QString& folder, const QString& file, int language)
{
    // A new module, so nothing of the editing session carries over. The language is set before the
    // project opens, as it stood when the project was saved.
    TEditedProject fresh(folder);
    TdmHelvora& dm = fresh.Module();
    dm.Translator().SetLanguage(language);
    dm.Options().CheckLanguage(language);
    dm.Translator().TranslateAll();
    dm.OpenProject(file, TdmHelvora::ofInteractive);
    QString figures = fresh.Figures();
    return {figures, State(fresh)};
}

} // namespace

QString Check(const QString& folder, const QString& startFile, const std::vector<TEdit>& edits,
              bool lastOnly, QStringList* applied, std::size_t* failedAt)
{
    struct TSaved {
        QString Description;
        QString Figures;
        QString State;
        QString File;
        int Language = 0;
        std::size_t Count = 0;
        TUserFiles UserFiles;
    };
    std::vector<TSaved> steps;
    {
        TEditedProject project(folder);
        TdmHelvora& dm = project.Module();
        // Edits work on a copy, so saving never writes over the start file.
        const QString work = QDir(folder).filePath(QStringLiteral("work.bld"));
        QFile::remove(work);
        QFile::copy(startFile, work);
        dm.OpenProject(work, TdmHelvora::ofInteractive);
        project.Figures();   // what the windows have calculated before the edit
        for (std::size_t i = 0; i < edits.size(); ++i) {
            TSaved step;
            step.Count = i + 1;
            step.Description = project.Apply(edits[i]);
            if (applied)
                applied->append(step.Description);
            // With lastOnly, only the last edit is checked and saved; the earlier ones are only
            // applied.
            if (lastOnly && i + 1 < edits.size())
                continue;
            const QString kept = project.Figures();
            // Figures are computed first as kept, then with a full recalculation. The full
            // recalculation is the reference that the reopened project must reproduce.
            step.Figures = FullRecalculation(project);
            if (kept != step.Figures && failedAt)
                *failedAt = i + 1;
            if (kept != step.Figures)
                return QStringLiteral("edit %1 (%2): kept figures differ from a full recalculation, %3")
                    .arg(i + 1).arg(step.Description, FirstDifference(kept, step.Figures));
            step.File = QDir(folder).filePath(QStringLiteral("step%1.bld").arg(i + 1));
            dm.SaveProject(step.File);
            step.State = State(project);
            step.Language = dm.Translator().Language();
            // Later edits of materials or glazings rewrite the user files, so each step keeps a
            // snapshot of its own to reopen against.
            step.UserFiles = UserLibraryFiles();
            steps.push_back(step);
            // The saved copy is the project now: save it under its own name again.
            dm.SaveProject(work);
        }
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TSaved& step = steps[i];
        // The user files go back to their state at this step before the file is reopened, so the
        // materials and glazings it names can be found.
        RestoreUserLibraryFiles(step.UserFiles);
        const auto [figures, state] = Reopened(folder, step.File, step.Language);
        QFile::remove(step.File);
        QString difference = FirstDifference(step.Figures, figures);
        // Figures are compared before state, so a figure difference is the one reported when both
        // differ.
        if (difference.isEmpty())
            difference = FirstDifference(step.State, state);
        if (!difference.isEmpty() && failedAt)
            *failedAt = step.Count;
        if (!difference.isEmpty())
            return QStringLiteral("after edit (%1) the reopened project differs, %2").arg(step.Description, difference);
    }
    return {};
}

std::vector<TEdit> Shrink(const QString& folder, const QString& startFile, std::vector<TEdit> edits)
{
    // Drops one edit at a time and keeps the shorter list whenever it still fails. Otherwise it
    // moves on to the next position. The list is never cut down to empty, and each attempt runs a
    // full Check.
    for (std::size_t i = 0; i < edits.size();) {
        std::vector<TEdit> shorter = edits;
        shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i));
        if (!shorter.empty() && !Check(folder, startFile, shorter, true).isEmpty())
            edits = shorter;
        else
            ++i;
    }
    return edits;
}

} // namespace roundtrip
