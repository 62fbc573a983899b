// Envelope surface base: properties and adjacency, layered construction, SBEM
// WALL object, transmission terms.
#include "uElemEnveloppe.h"
#include "uChoice.h"
#include "uElemItemTherm.h"
#include "uElemItemWindow.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"
#include "uSBEMCustom.h"

#include "libraries/uComposites.h"
#include "libraries/uMaterials.h"
#include "libraries/uMaterialsDef.h"
#include "libraries/uMeteos.h"
#include "zones/uElemZone.h"
#include "zones/uElemZoneOther.h"
#if __has_include("zones/uElemZoneHeated.h")
#include "zones/uElemZoneHeated.h"
#define HV_HAS_HEATED_ZONE 1
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>

HV_DEFINE_ELEMENT_CLASS(TElemEnveloppe, TElement)
HV_DEFINE_PROPERTIES(TElemEnveloppe, TElement, TELEMENVELOPPE_PROPS)

// ---- Libraries and climate ------------------------------------------------------------

namespace {
const TMaterialList* g_materials = nullptr;
const TMeteoList* g_climates = nullptr;

// The class of element is that of the kind or derives from it.
bool IsOfKind(const TElement* element, TElementType kind)
{
    return element && TElemZone::ClassIsOfKind(&element->ElementClass(), kind);
}

const TElemBuilding* BuildingOf(const TElement* element)
{
    if (element && !element->IsModel())
        if (auto* b = AsElemBuilding(element->Root()))
            return b;
    TCoreServices* core = Core();
    return core ? AsElemBuilding(core->Building()) : nullptr;
}

void CheckMonth(int month)
{
    if (month < 0 || month > 12)
        throw EConvertError(QStringLiteral("Mois %1 hors de 0..12").arg(month));
}

#ifdef HV_HAS_HEATED_ZONE
TElemZoneHeated* AsHeatedZone(TElement* element)
{
    return element && element->IsA<TElemZoneHeated>() ? static_cast<TElemZoneHeated*>(element)
                                                      : nullptr;
}
#else
struct TElemZoneHeated {
    double GetInternalTemperature(int, bool) { return 0; }
    double GetSRE0() { return 0; }
    double GetNetVolume() { return 0; }
};
TElemZoneHeated* AsHeatedZone(TElement*) { return nullptr; }
#endif

// The internal temperature of a zone that must be a heated zone.
double HeatedZoneTemperature(TElement* zone, int month)
{
    TElemZoneHeated* heated = AsHeatedZone(zone);
    if (!heated)
        throw EConvertError(TElement::TranslateText(
                                QStringLiteral("NotHeatedZone"),
                                QStringLiteral(u"«\u00a0%s\u00a0» n'est pas une zone chauffée"))
                                .replace(QStringLiteral("%s"), zone ? zone->Name() : QString()));
    return heated->GetInternalTemperature(month, true);
}

constexpr double kMJPerWattDay = 0.0864;

// What a surface whose adjacent element is missing waits for: the check list
// and the warnings of the file's opening say it in the same words.
QString LinkNoneFrench()
{
    return QStringLiteral(u"%s\u00a0: aucun élément adjacent n'est choisi\u00a0; le calcul attend que son adjacence soit "
                          u"choisie dans sa fenêtre");
}
QString LinkLostFrench()
{
    return QStringLiteral(u"%s\u00a0: l'élément adjacent «\u00a0%s\u00a0» est introuvable\u00a0; le calcul attend que son adjacence "
                          u"soit choisie dans sa fenêtre");
}
} // namespace

void SetEnvelopeLibraries(const TMaterialList* materials, const TMeteoList* climates)
{
    CalculationInputsChanged();
    g_materials = materials;
    g_climates = climates;
}

const TMaterialList* EnvelopeMaterialLibrary() { return g_materials; }
const TMeteoList* EnvelopeClimateLibrary() { return g_climates; }

TEnvelopeVariation& EnvelopeVariation()
{
    static TEnvelopeVariation variation;
    return variation;
}

const TMeteo* BuildingMeteo(const TElement* element)
{
    // Asked by the surfaces and zones every month: the answer for an element
    // of a building's tree is kept by element while nothing a calculation
    // reads has changed (moving or freeing an element moves the stamp).
    struct TByElement {
        const TElement* Element = nullptr;
        const TMeteoList* Library = nullptr;
        quint64 Stamp = 0;
        const TMeteo* Meteo = nullptr;
    };
    static thread_local std::array<TByElement, 16> byElement;
    const quint64 stamp = CalculationInputsStamp();
    TByElement& slot = byElement[(reinterpret_cast<std::uintptr_t>(element) >> 4) & 15];
    // A full pass over the element's tree reads past every kept answer.
    if (element && slot.Element == element && slot.Stamp == stamp && slot.Library == g_climates
        && !element->InFullPass())
        return slot.Meteo;
    const bool fullPass = element && element->InFullPass();
    const TElemBuilding* building = BuildingOf(element);
    if (!building || !g_climates)
        return nullptr;
    // Every element asks for every month: the answer is kept while neither
    // the building, the library nor anything a calculation reads has changed
    // (the building's station and the library's names move the stamp).
    struct TLast {
        const TElemBuilding* Building = nullptr;
        const TMeteoList* Library = nullptr;
        quint64 Stamp = 0;
        const TMeteo* Meteo = nullptr;
    };
    static thread_local TLast last;
    const TMeteo* meteo = nullptr;
    if (!fullPass && last.Building == building && last.Library == g_climates && last.Stamp == stamp) {
        meteo = last.Meteo;
    } else {
        meteo = g_climates->FindMeteo(building->GetStation(),
                                      fullPass ? TKeptReading::ReadPast : TKeptReading::Use);
        last = {building, g_climates, stamp, meteo};
    }
    // Only an element whose own tree holds the building: the current
    // project's building, which answers for the others, may change alone.
    if (element && !element->IsModel() && building == element->Root())
        slot = {element, g_climates, stamp, meteo};
    return meteo;
}

const TMeteo* RequireBuildingMeteo(const TElement* element)
{
    if (const TMeteo* meteo = BuildingMeteo(element))
        return meteo;
    const TElemBuilding* building = BuildingOf(element);
    throw EMissingStation(core_texts::Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2"))
                              .arg(TElement::TranslateText(QStringLiteral("MissingMeteo"),
                                                           QStringLiteral(u"Il n'y a pas de station météo definis")),
                                   building ? building->GetStation() : QString()));
}

double MonthlyPlaneRadiation(const TElement* element, int month, double azimuth, double tilt)
{
    CheckMonth(month);
    return MonthlySectorRadiation(*RequireBuildingMeteo(element), month, OrientationSector(azimuth),
                                  tilt, element ? element->KeptReading() : TKeptReading::Use);
}

double MonthlySectorRadiation(const TMeteo& station, int month, int sector, double tilt,
                              TKeptReading reading)
{
    CheckMonth(month);
    const TMeteo* m = &station;
    // The four facades of a station's month, kept while no entered input
    // (the station library among them) changes: every window asks each month.
    struct TKeptFacades {
        const TMeteo* Station = nullptr;
        quint64 Entered = 0;
        quint16 Has = 0;
        std::array<std::array<double, 4>, 13> Values{};
    };
    static TKeptFacades kept;
    const quint64 entered = EnteredInputsStamp();
    if (kept.Station != m || kept.Entered != entered) {
        kept = TKeptFacades();
        kept.Station = m;
        kept.Entered = entered;
    }
    std::array<double, 4>& f = kept.Values[static_cast<std::size_t>(month)];
    if (!(kept.Has & (1u << month)) || reading == TKeptReading::ReadPast) {
        const auto facade = [&](const TMonthValues& values, int column) {
            double v = values[static_cast<std::size_t>(month)];
            if (v == 0)
                v = m->GH_Mth[static_cast<std::size_t>(month)] * DefaultOrientationRatios[month][column];
            return RoundDecimals(v, 0);
        };
        f = {facade(m->GW_Mth, ocWest), facade(m->GS_Mth, ocSouth), facade(m->GN_Mth, ocNorth),
             facade(m->GE_Mth, ocEast)};
        kept.Has = static_cast<quint16>(kept.Has | (1u << month));
    }
    return RadiationInSector(sector, tilt, m->GH_Mth[static_cast<std::size_t>(month)], f[0], f[1],
                             f[2], f[3]);
}

// ---- Element interface --------------------------------------------------------------

double TElemEnveloppe::GetIncline() const
{
    return GetFloat(piIncline, ElementType() == eltElemEnvWalls ? 90.0 : 0.0);
}

void TElemEnveloppe::ValueWritten(int index)
{
    TElement::ValueWritten(index);
    // The link to restore is not forgotten here: every writer of the
    // adjacency passes here (the fitting to a missing link, a reset to the
    // model); only the places where the user chooses another adjacency
    // forget it.
    // A surface made exterior for want of its link (or following its model
    // against a zone while its link is lost) stays so, with its check, until
    // its adjacency is set to another value: a copy of its own values (a
    // detach from its model) writes the same adjacency again.
    if ((index == piAgainst_P || index == piAgainst_S) && m_linkLost && LastWriteChangedValue()
        && (GetAgainst_P() != agExterior || GetAgainst_S() != 0)) {
        m_linkLost = false;
        m_unresolvedLinkName.clear();
    }
    if (index != piAgainst_P)
        return;
    if (!IsModel()) {
        // Set directly, "against a zone" may wait for its zone to be picked.
        FitLinkToAdjacency(false);
        return;
    }
    // The instances that inherit the adjacency follow it as a direct change
    // does; each picks its own zone in its window. Another
    // adjacency of the model is the user's choice for the instances that
    // inherited it until a trash cut their link: they follow it too, and
    // the link to restore goes.
    const bool changed = LastWriteChangedValue();
    const QList<TElement*> instances = Instances();
    for (TElement* instance : instances) {
        auto* surface = dynamic_cast<TElemEnveloppe*>(instance);
        if (!surface)
            continue;
        if (changed && instance->LinkToRestore() && instance->InheritedForRestore().contains(piAgainst_P)) {
            const QList<int> cells = instance->InheritedForRestore();
            instance->ForgetLinkToRestore();
            for (int i : cells)
                if (i == piAgainst_P || i == piAgainst_S)
                    instance->SetValue(i, Variant::Null(), true, true, false);
        }
        if (instance->Cell(piAgainst_P).Inherited) {
            // The model's new situation is the instance's: a link it lost
            // is no longer waited for.
            if (changed) {
                surface->m_linkLost = false;
                surface->m_unresolvedLinkName.clear();
            }
            surface->FitInstanceToAdjacency();
        }
    }
}

void TElemEnveloppe::FitInstanceToAdjacency()
{
    if (IsModel())
        return;
    FitLinkToAdjacency(false);
    // A floor the trash cut is waited for on the ground only: the model's
    // other situation cuts it, as its question said, in the trash too.
    if (!Link() && IsOfKind(LinkToRestore(), eltElemEnvFloor) && GetAgainst_P() != agGround)
        ForgetLinkToRestore();
    if (GetAgainst_P() != agZone || Link())
        return;
    TElement* waits = LinkToRestore();
    TElementNameList zones;
    ListLinkableZones(zones);
    if (!waits)
        // Against a zone, none chosen: the check says so. It still follows
        // its model, also where no zone can be chosen for it (a surface of an
        // unheated zone): the model set back gives it back its situation.
        return;
    FitLinkToAdjacency(true);
}

QList<QPair<TElemEnveloppe*, TElement*>> TElemEnveloppe::LinksCutByAdjacency(int against) const
{
    QList<QPair<TElemEnveloppe*, TElement*>> cut;
    if (!IsModel())
        return cut;
    for (TElement* instance : Instances()) {
        auto* surface = dynamic_cast<TElemEnveloppe*>(instance);
        if (!surface)
            continue;
        TElement* target = surface->Link() ? surface->Link() : surface->LinkToRestore();
        const bool follows = surface->Cell(piAgainst_P).Inherited
                             || (!surface->Link() && surface->LinkToRestore()
                                 && surface->InheritedForRestore().contains(piAgainst_P));
        if (!target || !follows)
            continue;
        const bool fits = IsOfKind(target, eltElemZone)       ? against == agZone
                          : IsOfKind(target, eltElemEnvFloor) ? against == agGround
                                                              : false;
        if (!fits)
            cut.append(qMakePair(surface, target));
    }
    return cut;
}

QList<TElemEnveloppe*> TElemEnveloppe::InstancesLeftWaiting(int against) const
{
    QList<TElemEnveloppe*> waiting;
    if (!IsModel() || against != agZone || GetAgainst_P() == agZone)
        return waiting;
    for (TElement* instance : Instances()) {
        auto* surface = dynamic_cast<TElemEnveloppe*>(instance);
        if (!surface)
            continue;
        // It follows the model (also after a trash made its situation its
        // own: a new situation of the model is its choice too, as ValueWritten
        // does), it has no zone of its own and waits for none in the trash.
        const bool inherits = surface->Cell(piAgainst_P).Inherited;
        const bool followsAfterTrash = !inherits && !surface->Link() && surface->LinkToRestore()
                                       && surface->InheritedForRestore().contains(piAgainst_P);
        if (!inherits && !followsAfterTrash)
            continue;
        if (IsOfKind(surface->Link(), eltElemZone))
            continue;
        if (inherits && !surface->Link() && IsOfKind(surface->LinkToRestore(), eltElemZone))
            continue;
        waiting.append(surface);
    }
    return waiting;
}

bool TElemEnveloppe::CanHaveZone() const
{
    TElementNameList zones;
    ListLinkableZones(zones);
    return !zones.isEmpty();
}

void TElemEnveloppe::AdjacencyChosen()
{
    if (!m_linkLost && m_unresolvedLinkName.isEmpty())
        return;
    m_linkLost = false;
    m_unresolvedLinkName.clear();
    Changed();
}

void TElemEnveloppe::FitLinkToAdjacency(bool exteriorWithoutZone)
{
    if (IsModel())
        return;
    if (TElement* link = Link()) {
        const int k = GetAgainst_P();
        const bool fits = IsOfKind(link, eltElemZone)       ? k == agZone
                          : IsOfKind(link, eltElemEnvFloor) ? k == agGround
                                                            : false;
        if (fits)
            return;
        SetLink(nullptr);
    }
    if (!exteriorWithoutZone || GetAgainst_P() != agZone || Link())
        return;
    const bool wasLost = m_linkLost;
    SetAgainst_P(agExterior, false, true, false);
    SetAgainst_S(0, false, true, false);
    // A surface whose zone is in the trash waits for it: nothing is lost. One
    // whose link was lost already (it followed its model against a zone)
    // keeps the name it waits for.
    m_linkLost = !LinkToRestore();
    if (!m_linkLost || !wasLost)
        m_unresolvedLinkName.clear();
    RefreshEditor();
}

void TElemEnveloppe::CopyDataTo(TElement* destination) const
{
    TElement::CopyDataTo(destination);
    auto* copy = dynamic_cast<TElemEnveloppe*>(destination);
    if (!copy || copy->IsModel())
        return;
    if (copy == this) {
        // Leaving its model against a zone with none chosen, the surface is
        // what a copy without its zone is (and what the file gives back).
        if (Model())
            copy->FitLinkToAdjacency(true);
        return;
    }
    if (TElement* link = Link(); link && copy->Link() != link && copy->CanLinkTo(link))
        copy->SetLink(link);
    copy->FitLinkToAdjacency(true);
}

void TElemEnveloppe::AfterModelLink()
{
    TElement::AfterModelLink();
    FitInstanceToAdjacency();
}

void TElemEnveloppe::InitData(bool inherit)
{
    TElement::InitData(inherit);
    m_legacyAirChangeDay = 0;
    m_legacyAirChangeMin = 0;
    m_legacyAirChangeMean = 0;
    m_legacyAirChangeNight = 0;
}

bool TElemEnveloppe::ReadLegacyProperty(const QString& key, const QString& value)
{
    if (TElement::ReadLegacyProperty(key, value))
        return true;
    const QString k = LowerAscii(key);
    if (k == QLatin1String("against"))
        return ReadLegacyAgainst(piAgainst_P, piAgainst_S, key, value);
    if (k == QLatin1String("g_area")) {
        ParseValue(piArea_B, value);
        return true;
    }
    if (k == QLatin1String("elem_adj_lost")) {
        m_lostLinkNameRead = value;
        m_lostLinkNameGiven = true;
        return true;
    }
    if (k == QLatin1String("floor_adj") || k == QLatin1String("elem_adj")
        || k == QLatin1String("zone_adj")) {
        NoteLinkNameRead(value, true);
        return true;
    }
    double* legacy = k == QLatin1String("air_change_day")     ? &m_legacyAirChangeDay
                     : k == QLatin1String("air_change_min")   ? &m_legacyAirChangeMin
                     : k == QLatin1String("air_change_mean")  ? &m_legacyAirChangeMean
                     : k == QLatin1String("air_change_night") ? &m_legacyAirChangeNight
                                                              : nullptr;
    if (!legacy)
        return false;
    *legacy = TextToFloatDef(TrimBlanks(value), 0);
    return true;
}

bool TElemEnveloppe::AcceptsLinkNamed(const TElement* element) const
{
    // A floor of its own zone against the ground, else a zone: a surface
    // whose zone link the trash cut is exterior until its restore.
    if (!CanLinkTo(element))
        return false;
    return GetAgainst_P() == agGround ? IsOfKind(element, eltElemEnvFloor) : IsOfKind(element, eltElemZone);
}

bool TElemEnveloppe::AcceptsLinkToRestore(const TElement* element) const
{
    // What AcceptsLinkNamed takes, the trash of the element and of its
    // parents aside: a floor of its own zone against the ground, else a zone
    // of its building that does not hold it, for a surface of a heated zone.
    if (!element || element == this || IsModel())
        return false;
    if (GetAgainst_P() == agGround)
        return IsOfKind(element, eltElemEnvFloor) && element->Parent() == Parent();
    return IsOfKind(element, eltElemZone) && IsOfKind(Parent(), eltElemZoneHeated) && OwnBuilding()
           && element->Parent() == OwnBuilding() && !IsWithin(element);
}

// The construction values: U (entered or from the layers) and the
// thermal masses.
bool TElemEnveloppe::SettlesImportCheck(int index) const
{
    return index == piU_Value || index == piCm || index == piCm2 || index == piU_Element_calculated
           || index == piU_Element_Type || index == piU_Element_Width;
}

bool TElemEnveloppe::CanLinkTo(const TElement* element) const
{
    if (!element)
        return false;
    TElementNameList list;
    ListLinkableZones(list);
    for (const auto& entry : list)
        if (entry.second == element)
            return true;
    ListLinkableFloors(list);
    for (const auto& entry : list)
        if (entry.second == element)
            return true;
    return false;
}

bool TElemEnveloppe::LinkLostOnLoad() const
{
    if (!m_linkLost || Link())
        return false;
    const int a = GetAgainst_P();
    return a == agExterior || (a == agZone && Model() && Cell(piAgainst_P).Inherited);
}

void TElemEnveloppe::WriteHeader(const QString& indent, TBlockWriter& file)
{
    TElement::WriteHeader(indent, file);
    if (Link())
        WriteKeyValue(file, QStringLiteral("elem_adj"), indent, Link()->Name());
    else if (LinkToRestore() && WithinTrash())
        WriteKeyValue(file, QStringLiteral("elem_adj"), indent, LinkToRestore()->Name());
    else if (LinkLostOnLoad() && WithinTrash() && !m_unresolvedLinkName.isEmpty())
        // In the trash "elem_adj" names the link to restore: a name that was
        // lost is written apart, and reads back lost.
        WriteKeyValue(file, QStringLiteral("elem_adj_lost"), indent, m_unresolvedLinkName);
    else if (LinkLostOnLoad())
        // The name that could not be resolved; none (an empty name) for a
        // surface against a zone that lost it, which a surface whose zone is
        // left for later does not write.
        WriteKeyValue(file, QStringLiteral("elem_adj"), indent, m_unresolvedLinkName);
}

void TElemEnveloppe::WriteProperties(const QString& indent, TBlockWriter& file)
{
    // Exterior with a name the next load does not find again gives the same
    // repair; without a name, only a surface against a zone does.
    const bool againstNoZone = LinkLostOnLoad() && m_unresolvedLinkName.isEmpty()
                               && GetAgainst_P() == agExterior && !Cell(piAgainst_P).Inherited;
    for (int i = 0; i < PropertyCount(); ++i)
        WriteKeyValue(file, PropertyInfo(i).Key, indent,
                      againstNoZone && i == piAgainst_P ? QString::number(agZone) : ValueToText(i));
}

void TElemEnveloppe::CopyPropertiesTo(TElement* destination) const
{
    TElement::CopyPropertiesTo(destination);
    CopyPropertyRange(destination, TElement::kPropEnd, kPropEnd);
}

QString TElemEnveloppe::EditorFormClass() const { return QStringLiteral("TfmEnveloppe"); }

QString TElemEnveloppe::DefaultName() const
{
    return TranslateText(QStringLiteral("Enveloppe"), QStringLiteral("Enveloppe"));
}

namespace {
// What the file writes for an instance that follows its model exterior
// while its link is lost (LinkLostOnLoad): an empty link name.
bool LostLinkOfExteriorInstanceRead(const TElemEnveloppe& surface, bool nameGiven, const QString& name)
{
    return nameGiven && name.trimmed().isEmpty() && surface.Model() && !surface.IsModel()
           && surface.GetAgainst_P() == agExterior && surface.Cell(TElemEnveloppe::piAgainst_P).Inherited;
}
} // namespace

void TElemEnveloppe::AfterLoadTree(const TLoadContext& context)
{
    // A layer list inherited by halves stays as the file says: the
    // calculation reads it so, as it did before the project was saved.

    // 1. Air changes per hour of older files become flows per floor area.
    try {
        double area = 0;
        double volume = 0;
        TElement* parent = Parent();
        if (IsOfKind(parent, eltElemZoneOther)) {
            if (auto* other = dynamic_cast<TElemZoneOther*>(parent)) {
                area = other->GetArea_B();
                volume = other->GetVolume_net();
            }
        } else if (TElemZoneHeated* heated = AsHeatedZone(parent)) {
            area = heated->GetSRE0();
            volume = heated->GetNetVolume();
        }
        if (area > 0) {
            const struct {
                double n;
                int index;
            } rows[] = {{m_legacyAirChangeDay, piSAir_Change_Day},
                        {m_legacyAirChangeMin, piSAir_Change_Min},
                        {m_legacyAirChangeMean, piSAir_Change_Mean},
                        {m_legacyAirChangeNight, piSAir_Change_Night}};
            for (const auto& row : rows)
                if (row.n > 0)
                    SetValue(row.index, volume * row.n / area, false, false, false);
        }
    } catch (...) {
        // The other repairs still run.
    }

    // 2. The link by the name the file gave. A model is never linked: its
    // adjacency is that of its instances, which carry the links.
    bool nameGiven = false;
    QString nameRead = TakeLinkNameRead(&nameGiven);
    // A lost name out of the trash is a name to look for again.
    if (!nameGiven && m_lostLinkNameGiven) {
        nameRead = m_lostLinkNameRead;
        nameGiven = true;
    }
    m_lostLinkNameGiven = false;
    m_lostLinkNameRead.clear();
    const QString name = ElementNameText(nameRead);
    if (IsModel()) {
        TElement::AfterLoadTree(context);
        return;
    }
    // The element named among those the surface may link to (a zone against
    // a zone, a floor of its own zone against the ground); named: whether an
    // element bears the name at all.
    TElement* target = name.isEmpty() ? nullptr : ResolveLinkName(nameRead, context);
    TElement* root = name.trimmed().isEmpty() ? nullptr : Root();
    const bool named = target || (root && FindLinkNamed(root, name));
    const int k = GetAgainst_P();
    // The link could not be made: the check says so, and the calculation
    // waits until the adjacency is chosen.
    const auto tellLost = [&] {
        m_linkLost = true;
        m_unresolvedLinkName = name;
        if (TCoreServices* core = Core()) {
            // The words of the check list: the calculation waits.
            if (name.isEmpty())
                core->AddWarning(FormatText(TranslateText(QStringLiteral("staErrEnvLinkNone"), LinkNoneFrench()),
                                            {Variant(TElemZone::NameWithZone(this))}));
            else
                core->AddWarning(FormatText(TranslateText(QStringLiteral("staErrEnvLinkLost"), LinkLostFrench()),
                                            {Variant(TElemZone::NameWithZone(this)), Variant(name)}));
        }
    };
    if (target && k == agZone) {
        SetLink(target);
    } else if (k == agZone && !nameGiven && ((Model() && Cell(piAgainst_P).Inherited) || IsOfKind(Parent(), eltElemZoneHeated))) {
        // Against a zone with the zone left for later (its own choice, or its
        // model's that it follows): it stays so, and its check asks for the
        // zone, or for another situation where no zone can be chosen. A surface the program made exterior for want of its zone
        // names none ("elem_adj" empty) and is repaired below again.
    } else if (k == agZone && Model() && Cell(piAgainst_P).Inherited) {
        // Its model's situation whose zone is not found: it still follows
        // the model, and waits with its check, as one that lost its zone.
        tellLost();
    } else if (k == agGround && (!named || target)) {
        SetLink(target);
        if (!target && !name.isEmpty())
            if (TCoreServices* core = Core())
                core->AddWarning(FormatText(
                    TranslateText(QStringLiteral("EnvFloorNotFound"),
                                  QStringLiteral(u"%s\u00a0: le plancher «\u00a0%s\u00a0» est introuvable, la paroi reste contre terre sans lien")),
                    {Variant(Name()), Variant(name)}));
    } else if (k != agUnheated && k != agNeighbour && !(k == agExterior && named)) {
        // An exterior surface keeps its values as the file gives them: a
        // situation inherited from its model stays inherited.
        if (k != agExterior) {
            ParseValue(piAgainst_P, QStringLiteral("0"));
            ParseValue(piAgainst_S, QStringLiteral("0"));
        }
        // Made exterior: say so, unless it was exterior without a link name.
        // An empty name given to a surface that follows its model exterior
        // is a link lost before the save: it waits, as it did.
        if (k != agExterior || !name.isEmpty() || LostLinkOfExteriorInstanceRead(*this, nameGiven, name))
            tellLost();
    } else if (!name.isEmpty()) {
        // The link does not fit the adjacency the file gives (an exterior
        // surface naming an element that exists among them): it is dropped.
        if (TCoreServices* core = Core())
            core->AddWarning(FormatText(
                TranslateText(QStringLiteral("EnvLinkIgnored"),
                              QStringLiteral(u"%s\u00a0: le lien vers «\u00a0%s\u00a0» ne correspond pas au type d'adjacence et est ignoré")),
                {Variant(Name()), Variant(name)}));
    }

    // 3. The children.
    TElement::AfterLoadTree(context);
}

void TElemEnveloppe::AfterLoadTrash(const TLoadContext& context)
{
    // As before the save: the link the trash cut waits for the restore.
    bool nameGiven = false;
    const QString name = TakeLinkNameRead(&nameGiven);
    const QString lostName = m_lostLinkNameGiven ? ElementNameText(m_lostLinkNameRead) : QString();
    m_lostLinkNameGiven = false;
    m_lostLinkNameRead.clear();
    if (!IsModel() && name.isEmpty() && !lostName.isEmpty()) {
        // Its link was lost before it went to the trash: so it stands, with
        // its check (exterior, or following its model against a zone).
        if (GetAgainst_P() == agZone && (!Model() || !Cell(piAgainst_P).Inherited)) {
            ParseValue(piAgainst_P, QStringLiteral("0"));
            ParseValue(piAgainst_S, QStringLiteral("0"));
        }
        m_linkLost = true;
        m_unresolvedLinkName = lostName;
    } else if (!IsModel() && !name.isEmpty()) {
        // A floor that went to the trash with the wall (their zone did) is
        // still its link; any other named element is one the trash cut.
        if (TElement* target = ResolveLinkWithinSameTrash(name, context))
            SetLink(target);
        else
            KeepLinkToRestoreNamed(name, context);
    } else if (!IsModel() && !Link() && LostLinkOfExteriorInstanceRead(*this, nameGiven, name)) {
        // Following its model exterior with its link lost: it waits, as it did.
        m_linkLost = true;
        m_unresolvedLinkName.clear();
    } else if (!IsModel() && nameGiven && GetAgainst_P() == agZone && !Link()) {
        // Made exterior for want of its zone before it went to the trash (no
        // name given): so it stands, with its check, until it is restored.
        // One that follows its model there keeps following it.
        if (!Model() || !Cell(piAgainst_P).Inherited) {
            ParseValue(piAgainst_P, QStringLiteral("0"));
            ParseValue(piAgainst_S, QStringLiteral("0"));
        }
        m_linkLost = true;
        m_unresolvedLinkName.clear();
    }
    TElement::AfterLoadTrash(context);
}

TElement* TElemEnveloppe::SetLinkByName(const QString& name)
{
    // The base resolves the name and calls SetLink, which updates the adjacency.
    return TElement::SetLinkByName(name);
}

TElement* TElemEnveloppe::SetLink(TElement* element)
{
    // Against a zone, the zone dropped leaves the surface exterior; any
    // other cut leaves the adjacency as it stands: a floor cut because the
    // surface is now against a zone leaves it against a zone, waiting for
    // its zone to be chosen.
    const bool zoneDropped = !element && IsOfKind(Link(), eltElemZone);
    TElement* result = TElement::SetLink(element);
    if (element) {
        m_linkLost = false;
        m_unresolvedLinkName.clear();
    }
    if (element || zoneDropped)
        UpdateAdjacencyFromLink(Link());
    else
        RefreshEditor();
    return result;
}

int TElemEnveloppe::AdjacencyOnceLinkGone() const
{
    const TElement* waits = LinkToRestore();
    if (!waits || Link())
        return GetAgainst_P();
    if (const auto* model = dynamic_cast<const TElemEnveloppe*>(Model());
        model && InheritedForRestore().contains(piAgainst_P))
        return model->GetAgainst_P();
    // Its own zone went: it is against a zone still, none chosen.
    if (IsOfKind(waits, eltElemZone) && GetAgainst_P() == agExterior && !Cell(piAgainst_P).Inherited)
        return agZone;
    return GetAgainst_P();
}

void TElemEnveloppe::LinkToRestoreGone()
{
    const int against = AdjacencyOnceLinkGone();
    TElement::LinkToRestoreGone();
    if (GetAgainst_P() != against)
        SetAgainst_P(against, false, true, true);
}

void TElemEnveloppe::CollectMaterialNames(QStringList& list, bool activeOnly)
{
    if (const TMaterialList* library = g_materials) {
        const TMaterialsDef layers =
            TMaterialsDef::CreateFromVariants(*library, GetU_Element_Type(), GetU_Element_Width());
        QList<QPair<QString, TMaterial*>> materials;
        layers.CollectMaterials(materials);
        for (const auto& m : materials)
            if (!m.first.isEmpty() && !list.contains(m.first))
                list.append(m.first);
    }
    TElement::CollectMaterialNames(list, activeOnly);
}

// ---- SBEM ------------------------------------------------------------------------------

void TElemEnveloppe::WriteSBEM(TElement* context, TSBEMDataWriterCustom& writer)
{
    bool goOn = true;
    WriteSBEMObject(nullptr, writer, goOn);
    if (!goOn)
        return;
    const QList<TElement*> children = Children();
    const auto isBridge = [](const TElement* c) {
        return c->ElementType() == eltElemItemThermLin || c->ElementType() == eltElemItemThermPt;
    };
    const auto isLast = [](const TElement* c) {
        return c->ElementType() == eltElemItemPartSurf || c->ElementType() == eltElemItemStoreBox;
    };
    for (TElement* c : children)
        if (isBridge(c)) {
            bool childGoOn = true;
            c->WriteSBEMObject(context, writer, childGoOn);
        }
    for (TElement* c : children)
        if (!isBridge(c) && !isLast(c)) {
            bool childGoOn = true;
            c->WriteSBEMObject(context, writer, childGoOn);
        }
    for (TElement* c : children)
        if (isLast(c)) {
            bool childGoOn = true;
            c->WriteSBEMObject(context, writer, childGoOn);
        }
}

void TElemEnveloppe::WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn)
{
    const int b = BoundaryKind(context);
    if (b == 0) {
        goOn = false;
        return;
    }
    static const char* const types[] = {"Exterior", "Strongly ventilated spaces",
                                        "Unheated adjoining space", "Conditioned adjoining space",
                                        "Underground"};
    writer.BeginObject(12, this, QString());
    writer.WriteInt(QStringLiteral("MULTIPLIER"), 1);
    const int typeIndex = GetSBEMTypeIndex();
    writer.WriteString(QStringLiteral("TYPE"),
                       QString::fromLatin1(types[typeIndex >= 0 && typeIndex <= 4 ? typeIndex : 0]),
                       false);
    const double incline = GetIncline();
    if (b == 1) {
        if (incline >= 70) {
            writer.WriteString(QStringLiteral("TYPE-ENV"), QStringLiteral("Wall"), false);
        } else {
            writer.WriteString(QStringLiteral("TYPE-ENV"), QStringLiteral("Roof"), false);
            writer.WriteBool(QStringLiteral("FLAT-ROOF"), incline == 0);
        }
    } else if (b == 2) {
        writer.WriteString(QStringLiteral("TYPE-ENV"), QStringLiteral("Floor or Ceiling"), false);
    } else {
        writer.WriteString(QStringLiteral("TYPE-ENV"), QStringLiteral("Wall"), false);
    }
    writer.WriteFloat(QStringLiteral("AREA"), GetAreaWithoutPartSurfaces());
    QString orientation;
    if (b == 1 || b == 2)
        orientation = QStringLiteral("Horizontal");
    else
        writer.OrientationName(orientation, GetOrientation());
    writer.WriteString(QStringLiteral("ORIENTATION"), orientation, false);
    QString requested;
    GetConstructionModelName(requested);
    QString reference;
    writer.AddConstruction(this, requested, reference, GetUValue(), GetCmValue(), GetCm2Value(),
                           IsChosen(*this, piSBEMMETAL_CLADDING));
    writer.WriteString(QStringLiteral("CONSTRUCTION"), reference, true);
    if (IsChosen(*this, piB_Radiatif))
        writer.WriteFloat(QStringLiteral("ABSORP-COEFF"), GetAbsorption());
    writer.EndObject();

    const double psi = GetU_Value_Lin();
    const double length = GetLength();
    if (psi != 0 && length != 0) {
        writer.BeginObject(13, this, QStringLiteral("TM"));
        writer.WriteFloat(QStringLiteral("PSI"), psi);
        writer.WriteFloat(QStringLiteral("L"), length);
        writer.WriteInt(QStringLiteral("MULTIPLIER"), 1);
        writer.EndObject();
    }
}

int TElemEnveloppe::GetSBEMTypeIndex()
{
    switch (GetAgainst_P()) {
    case agGround: return 4;
    case agUnheated: return MeanReductionFactor() < 0.9 ? 2 : 1;
    case agZone:
    case agNeighbour: return 3;
    default: return 0;
    }
}

double TElemEnveloppe::GetAreaWithoutPartSurfaces() const
{
    double area = GetArea_B();
    for (const TElement* c : Children()) {
        if (c->ElementType() != eltElemItemPartSurf && c->ElementType() != eltElemItemStoreBox)
            continue;
        if (auto* item = dynamic_cast<const TElemItem*>(c))
            area -= item->GetArea_B();
    }
    return area;
}

// ---- Layers --------------------------------------------------------------------------

double TElemEnveloppe::GetUValue()
{
    return GetU_Element_calculated() != 0 ? ComputeLayerU() : GetU_Value();
}

double TElemEnveloppe::GetCmValue()
{
    TMaterial* zeroSpecHeat = nullptr;
    return GetU_Element_calculated() != 0 ? ComputeLayerCm(zeroSpecHeat) : GetCm();
}

double TElemEnveloppe::GetCm2Value()
{
    TMaterial* zeroSpecHeat = nullptr;
    return GetU_Element_calculated() != 0 ? ComputeLayerCm(zeroSpecHeat) : GetCm2();
}

double TElemEnveloppe::ComputeLayerU()
{
    // Asked for H, for the mean U of the ground factor and by the checks:
    // the layers are looked up in the library once while nothing changes.
    // Nothing drawn enters it (in the usual case), so it is kept over the
    // runs of an uncertainty analysis as well.
    const TCalculationState now = TCalculationState::Now(*this);
    if (m_keptLayerU.Holds(now) || m_keptLayerU.HoldsWithoutDraws(now))
        return m_keptLayerU.Value;
    const quint64 reads = UncertainReadCount();
    const double u = ComputeLayerUOfLibrary();
    m_keptLayerU.Keep(now, u, UncertainReadCount() == reads);
    return u;
}

namespace {
// Bit for bit: a NaN equals the same NaN, 0 differs from -0.
bool SameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

bool SameBits(const Variant& a, const Variant& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Variant::Type::Int:
        return a.intValue() == b.intValue();
    case Variant::Type::Real:
        return SameBits(a.realValue(), b.realValue());
    case Variant::Type::Text:
        return a.textValue() == b.textValue();
    case Variant::Type::Array: {
        const std::vector<Variant>& x = a.items();
        const std::vector<Variant>& y = b.items();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!SameBits(x[i], y[i]))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

// The list GetList gives, where it lies (through the model chain).
const Variant& ListValueInPlace(const TElement& element, int index, const Variant& fallback)
{
    const TElement* at = &element;
    while (index >= 0 && index < at->PropertyCount()) {
        const TDrelProperty& cell = at->Cell(index);
        if (!at->Model() || !cell.Inherited)
            return cell.Value.isEmpty() ? fallback : cell.Value;
        at = at->Model();
    }
    return fallback;
}
} // namespace

bool TElemEnveloppe::TLayerUInputs::SameAs(const TLayerUInputs& other) const
{
    return Library == other.Library && Generation == other.Generation && Against == other.Against
           && Kind == other.Kind && Ventilated == other.Ventilated && SameBits(Ti, other.Ti)
           && SameBits(Te, other.Te) && SameBits(RHi, other.RHi) && SameBits(RHe, other.RHe);
}

double TElemEnveloppe::ComputeLayerUOfLibrary()
{
    if (!g_materials)
        return -1;
    // None of these is drawn in an uncertainty run: reading them all first
    // moves no draw. The lists are compared where they lie.
    const Variant& ids = ListValueInPlace(*this, piU_Element_Type, PropertyInfo(piU_Element_Type).Default);
    const Variant& thicknesses =
        ListValueInPlace(*this, piU_Element_Width, PropertyInfo(piU_Element_Width).Default);
    TLayerUInputs in;
    in.Library = g_materials;
    in.Generation = g_materials->Generation();
    in.Against = GetAgainst_P();
    in.Kind = SurfaceKind();
    in.Ti = GetU_Element_TempInt();
    in.Te = GetU_Element_TempExt();
    in.RHi = GetU_Element_HRInt();
    in.RHe = GetU_Element_HRExt();
    in.Ventilated = GetVentilatedWall() != 0;
    TLayerUOfInputs& kept = m_layerUOfInputs;
    if (kept.Has && !InFullPass() && kept.Inputs.SameAs(in) && SameBits(kept.Ids, ids)
        && SameBits(kept.Thicknesses, thicknesses))
        return kept.Value;
    const quint64 reads = UncertainReadCount();
    double u = -1;
    TMaterialsDef layers = LibraryLayers(ids, thicknesses);
    if (layers.Count() != 0) {
        TWallProfile profile;
        u = layers.ComputeUValue(in.Against, in.Kind, in.Ti, in.Te, in.RHi, in.RHe, profile,
                                 in.Ventilated);
        // The U of the layers has two decimals whatever the display rounding.
        if (!(u < 0))
            u = RoundDecimals(u, 2);
    }
    kept.Has = UncertainReadCount() == reads;
    kept.Inputs = in;
    kept.Ids = ids;
    kept.Thicknesses = thicknesses;
    kept.Value = u;
    return u;
}

double TElemEnveloppe::ComputeLayerCm(TMaterial*& zeroSpecHeat)
{
    zeroSpecHeat = nullptr;
    if (!g_materials)
        return -1;
    const TMaterialsDef layers = LibraryLayers(GetU_Element_Type(), GetU_Element_Width());
    if (layers.Count() == 0)
        return -1;
    return layers.GetInnerHeatCapacity(zeroSpecHeat);
}

TMaterialsDef TElemEnveloppe::LibraryLayers(const Variant& ids, const Variant& thicknesses)
{
    TLayerMaterials& kept = m_layerMaterials;
    if (InFullPass())
        return TMaterialsDef::CreateFromMaterials(TMaterialsDef::LookUpMaterials(*g_materials, ids), thicknesses);
    if (kept.Library != g_materials || kept.Generation != g_materials->Generation() || !(kept.Ids == ids)) {
        kept.Materials = TMaterialsDef::LookUpMaterials(*g_materials, ids);
        kept.Library = g_materials;
        kept.Generation = g_materials->Generation();
        kept.Ids = ids;
    }
    return TMaterialsDef::CreateFromMaterials(kept.Materials, thicknesses);
}

void TElemEnveloppe::GetConstructionModelName(QString& name) const
{
    name.clear();
    if (Model() && Cell(piU_Value).Inherited && Cell(piCm).Inherited
        && Cell(piSBEMMETAL_CLADDING).Inherited)
        name = Model()->Name();
}

void TElemEnveloppe::GetMaterialEditInfo(TMaterialEditInfo& info) const
{
    info.Sections = g_materials
                        ? g_materials->VariantsToMatSections(GetU_Element_Type(), GetU_Element_Width())
                        : TMatSections();
    info.RHi = GetU_Element_HRInt();
    info.RHe = GetU_Element_HRExt();
    info.Ti = GetU_Element_TempInt();
    info.Te = GetU_Element_TempExt();
}

void TElemEnveloppe::SetMaterialEditInfo(const TMaterialEditInfo& info)
{
    Variant ids;
    Variant widths;
    MatSectionsToVariants(info.Sections, ids, widths);
    SetU_Element_Type(ids, false, false, false);
    SetU_Element_Width(widths, false, false, false);
    SetU_Element_HRInt(info.RHi, false, false, false);
    SetU_Element_HRExt(info.RHe, false, false, false);
    SetU_Element_TempInt(info.Ti, false, false, false);
    SetU_Element_TempExt(info.Te, false, true, true);
}

void TElemEnveloppe::MigrateMaterialNames()
{
    const TDrelProperty& cell = Cell(piU_Element_Type);
    const bool own = !(Model() && cell.Inherited);
    if (own && g_materials && cell.Value.isArray() && cell.Value.count() >= 1) {
        Variant list = cell.Value;
        for (int i = 0; i < list.count(); ++i) {
            const QString entry = TrimBlanks(list.at(i).toText());
            if (entry.isEmpty() || entry.size() > 5)
                continue;
            bool ok = false;
            const int number = entry.toInt(&ok, 10);
            if (!ok || number <= 1550)
                continue;
            if (const TMaterial* m = g_materials->FindByOldName(entry))
                list[i] = Variant(m->uqID);
        }
        SetU_Element_Type(list, false, false, false);
    }
    // Called once the project is read: the layers' materials are found now,
    // not at the first calculation.
    if (g_materials)
        LibraryLayers(GetU_Element_Type(), GetU_Element_Width());
    TElement::MigrateMaterialNames();
}

// ---- Adjacency -----------------------------------------------------------------------------

void TElemEnveloppe::UpdateAdjacencyFromLink(TElement* element)
{
    int implied = agExterior;
    if (element && IsOfKind(element, eltElemZone))
        implied = agZone;
    else if ((element && IsOfKind(element, eltElemEnvFloor)) || (!element && GetAgainst_P() == agGround))
        implied = agGround;
    const int p = GetAgainst_P();
    if (implied == agExterior) {
        if (p == agGround || p == agZone) {
            SetAgainst_P(0, false, true, true);
            SetAgainst_S(0, false, true, true);
        }
    } else {
        if (p != implied)
            SetAgainst_P(implied, false, true, true);
        if (GetAgainst_S() != 0)
            SetAgainst_S(0, false, true, true);
        if (element)
            element->RefreshEditor();
    }
    RefreshEditor();
}

void TElemEnveloppe::ListLinkableFloors(TElementNameList& list) const
{
    list.clear();
    const TElement* parent = Parent();
    if (!parent)
        return;
    for (TElement* c : parent->Children())
        if (c != this && IsOfKind(c, eltElemEnvFloor))
            list.append(qMakePair(c->Name(), c));
}

void TElemEnveloppe::ListLinkableZones(TElementNameList& list) const
{
    list.clear();
    if (!IsOfKind(Parent(), eltElemZoneHeated))
        return;
    TElement* building = const_cast<TElemBuilding*>(OwnBuilding());
    if (!building)
        return;
    for (TElement* c : building->Children())
        if (IsOfKind(c, eltElemZone) && !IsWithin(c))
            list.append(qMakePair(c->Name(), c));
}

int TElemEnveloppe::GetAdjacencyCode() const
{
    if (IsModel())
        return 1;
    switch (GetAgainst_P()) {
    case agGround: return 2;
    case agUnheated: {
        static const int codes[9] = {3, 4, 41, 42, 43, 6, 44, 45, 46};
        const int s = GetAgainst_S();
        return s >= 0 && s <= 8 ? codes[s] : 1;
    }
    case agZone: {
        const TElement* link = Link();
        if (!link || !IsOfKind(link, eltElemZone))
            return 1;
        if (IsOfKind(link, eltElemZoneHeated))
            return 9;
        if (IsOfKind(link, eltElemZoneSerre))
            return 81;
        if (IsOfKind(link, eltElemZoneDblSkin))
            return 82;
        return 83;
    }
    case agNeighbour: return 9;
    default: return 1;
    }
}

int TElemEnveloppe::AdjacencyCategory()
{
    switch (GetAgainst_P()) {
    case agExterior: return 1;
    case agGround: return GetDepth() < 2 ? 1 : 2;
    case agUnheated: return 2;
    case agZone: return IsOfKind(Link(), eltElemZoneHeated) ? 3 : 2;
    default: return 3;
    }
}

const TElemBuilding* TElemEnveloppe::OwnBuilding() const { return BuildingOf(this); }

double TElemEnveloppe::GetAbsoluteOrientation() const
{
    const TElemBuilding* building = OwnBuilding();
    const double r = building ? building->GetRotation() : 0;
    const double orientation = GetOrientation();
    if (r == 0)
        return orientation;
    double o = r + orientation;
    if (!std::isfinite(o))
        return o;
    // Into [0, 360): values above 360 come down to (0, 360] (360 itself stays).
    if (o > 360) {
        o = std::fmod(o, 360.0);
        if (o == 0)
            o = 360;
    } else if (o < 0) {
        o = std::fmod(o, 360.0);
        if (o < 0)
            o += 360;
        if (o == 0)
            o = 0;   // no -0
    }
    return o;
}

void TElemEnveloppe::CheckAdjacency(bool& anyFailed, QStringList* errors) const
{
    // The surface is named with its zone: two zones often hold surfaces of
    // the same name. While its adjacency is missing no calculation runs.
    const Variant named(TElemZone::NameWithZone(this));
    const bool lost = LinkLostOnLoad();
    if (lost && m_unresolvedLinkName.isEmpty()) {
        if (CheckMessageFmt(true, anyFailed, errors, QStringLiteral("EnvLinkNone"), LinkNoneFrench(), {named}))
            return;
    } else if (CheckMessageFmt(lost, anyFailed, errors, QStringLiteral("EnvLinkLost"), LinkLostFrench(),
                               {named, Variant(m_unresolvedLinkName)})) {
        return;
    }
    // A lost link that the model's situation waits for is told once, above.
    const bool noZone = !lost && GetAgainst_P() == agZone && !Link();
    // Where no zone can be chosen (a surface of an unheated zone that follows
    // its model against a zone, a surface of the only zone of its building),
    // another situation must be.
    if (noZone && !IsModel() && !CanHaveZone()) {
        CheckMessageFmt(true, anyFailed, errors, QStringLiteral("EnvNoZoneToChoose"),
                        QStringLiteral(u"%s\u00a0: contre zone, mais aucune zone ne peut être choisie pour cet élément\u00a0; "
                                       u"le calcul attend qu'une autre situation soit choisie dans sa fenêtre"),
                        {named});
        return;
    }
    CheckMessageFmt(noZone, anyFailed, errors, QStringLiteral("EnvNoZoneLink"),
                    QStringLiteral(u"Zone adjacente non choisie dans %s"), {named});
}

bool TElemEnveloppe::AwaitsAdjacency() const
{
    bool failed = false;
    CheckAdjacency(failed, nullptr);
    return failed;
}

TElement* TElemEnveloppe::UndescribedAdjacentZone() const
{
    auto* zone = dynamic_cast<TElemZoneOther*>(Link());
    if (!zone || IsModel())
        return nullptr;
    const TCoreServices* core = Core();
    return zone->Check(core ? core->CalcType() : 0, nullptr) != 0 ? zone : nullptr;
}

bool TElemEnveloppe::ReductionFactorFormed() const
{
    return !UndescribedAdjacentZone() && !(GetAgainst_P() == agZone && !Link());
}

// ---- Transmission --------------------------------------------------------------------

double TElemEnveloppe::ItemOpeningArea(const TElement* item)
{
    // The common kinds by their exact class (the casts below cost more than
    // the rest): a window answers through its window interface, a bridge
    // answers its own area, as the casts would find.
    if (item) {
        const TElementClass* cls = &item->ElementClass();
        if (cls == &TElemItemWindow::StaticClass())
            return static_cast<const TElemItemWindow*>(item)->GetOpeningArea();
        if (cls == &TElemItemThermLin::StaticClass() || cls == &TElemItemThermPt::StaticClass())
            return static_cast<const TElemItem*>(item)->GetArea_B();
    }
    if (auto* opening = dynamic_cast<const IEnvelopeOpening*>(item))
        return opening->GetOpeningArea();
    if (auto* window = dynamic_cast<const IZoneWindow*>(item))
        return window->GetOpeningArea();
    auto* base = dynamic_cast<const TElemItem*>(item);
    if (!base)
        return 0;
    const TElementType type = item->ElementType();
    if (type == eltElemItemWindow || type == eltElemItemDoor) {
        // A window or door class that answers neither interface: its area
        // times its number of identical objects.
        const int index = item->PropertyIndex(QStringLiteral("NbObjects"));
        if (index >= 0)
            return base->GetArea_B() * item->GetFloat(index, 1);
    }
    return base->GetArea_B();
}

double TElemEnveloppe::GetNetArea() const
{
    const double gross = GetArea_B();
    double net = gross;
    for (const TElement* c : Children())
        net -= ItemOpeningArea(c);
    if (std::fabs(gross) * 0.00001 > std::fabs(net))
        net = 0;
    return net;
}

double TElemEnveloppe::GetZoneTemperature(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    // Asked by the surface and by each of its items, every month.
    return KeptOrWorkedOut(*this, m_keptZoneTemperature, zone, month,
                           [&] { return ZoneTemperatureOfTree(month, zone); });
}

double TElemEnveloppe::ZoneTemperatureOfTree(int month, TElement* zone)
{
    TElement* near = zone && IsWithin(zone) ? Zone() : Link();
    return HeatedZoneTemperature(near, month);
}

double TElemEnveloppe::GetAdjacentTemperature(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    // Asked by the surface and by each of its items, every month.
    return KeptOrWorkedOut(*this, m_keptAdjacentTemperature, zone, month,
                           [&] { return AdjacentTemperatureOfTree(month, zone); });
}

double TElemEnveloppe::AdjacentTemperatureOfTree(int month, TElement* zone)
{
    CheckMonth(month);
    if (GetAdjacencyCode() == 9) {
        TElement* link = Link();
        if (!AsHeatedZone(link))
            return GetTemp_Adj();
        if (zone && IsWithin(zone))
            return HeatedZoneTemperature(link, month);
        return HeatedZoneTemperature(Zone(), month);
    }
    return RequireBuildingMeteo(this)->Te_Mth[static_cast<std::size_t>(month)];
}

double TElemEnveloppe::PlaneRadiation(int month) const
{
    // The plane's orientation and incline are the same every month.
    return MonthlyPlaneRadiation(
        this, month, KeptOrWorkedOut(*this, m_keptAzimuth, [&] { return GetAbsoluteOrientation(); }),
        KeptOrWorkedOut(*this, m_keptIncline, [&] { return GetIncline(); }));
}

void TElemEnveloppe::PlaneSectorAndIncline(int& sector, double& incline) const
{
    sector = OrientationSector(KeptOrWorkedOut(*this, m_keptAzimuth, [&] { return GetAbsoluteOrientation(); }));
    incline = KeptOrWorkedOut(*this, m_keptIncline, [&] { return GetIncline(); });
}

double TElemEnveloppe::KeptPlaneRadiation(int month) const
{
    return KeptOrWorkedOut(*this, m_keptRadiation, nullptr, month, [&] { return PlaneRadiation(month); });
}

double TElemEnveloppe::MonthlyLoss(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    // The balance asks twice a month: for the losses and for their split.
    return KeptOrWorkedOut(*this, m_keptLoss, zone, month, [&] { return MonthlyLossOfTree(month, zone); });
}

double TElemEnveloppe::MonthlyLossOfTree(int month, TElement* zone)
{
    const double days = MonthDayCount(month);
    const double ti = GetZoneTemperature(month, zone);
    const double te = GetAdjacentTemperature(month, zone);
    const double hb = HeatTransferCoefficient() * ReductionFactor(month);
    double q = (ti - te) * days * hb * kMJPerWattDay;
    if (GetAgainst_P() == agExterior && IsChosen(*this, piB_Radiatif)) {
        const double radiation = PlaneRadiation(month);
        const double sky = GetEmissivity() * 5 * (1 - GetIncline() / 180) * 10 * days * kMJPerWattDay;
        q -= 0.04 * hb * (GetAbsorption() * radiation - sky);
    }
    return q;
}

double TElemEnveloppe::MonthlySolarGain(int month)
{
    if (IsModel() || !IsChosen(*this, piB_Radiatif))
        return 0;
    const TElement* link = Link();
    if (GetAgainst_P() != agZone
        || !(IsOfKind(link, eltElemZoneSerre) || IsOfKind(link, eltElemZoneDblSkin)))
        return 0;
    const double g = GetSunspaceG();
    if (g == 0)
        return 0;
    const double c = GetSunspaceShading(month);
    const double d = GetSunspaceFrameFraction();
    const double e = GetSunspaceCurtainFraction();
    const double radiation = PlaneRadiation(month);
    const double u = HPerArea();
    const double area = GetNetArea();
    const double b = ReductionFactor(month);
    return radiation * GetAbsorption() * g * area * (1 - c) * (1 - d) * (1 - e)
           * (0.1 * u + (1 - 0.1 * u) * (1 - b));
}

namespace {
TElemZone* SunspaceLink(TElement* link)
{
    if (!IsOfKind(link, eltElemZoneSerre) && !IsOfKind(link, eltElemZoneDblSkin))
        return nullptr;
    return dynamic_cast<TElemZone*>(link);
}
} // namespace

double TElemEnveloppe::GetSunspaceG()
{
    TElement* link = Link();
    if (!link)
        return 0;
    if (TElemZone* zone = SunspaceLink(link))
        return zone->GetMeanWindowG(this);
    return 1;
}

double TElemEnveloppe::GetSunspaceShading(int month)
{
    if (IsModel())
        return 0;
    TElemZone* zone = SunspaceLink(Link());
    return zone ? zone->GetMeanWindowShading(this, month) : 0;
}

double TElemEnveloppe::GetSunspaceFrameFraction()
{
    TElemZone* zone = SunspaceLink(Link());
    return zone ? zone->GetMeanWindowFrameFraction(this) : 0;
}

double TElemEnveloppe::GetSunspaceCurtainFraction()
{
    TElemZone* zone = SunspaceLink(Link());
    return zone ? zone->GetMeanWindowCurtainFraction(this) : 0;
}

double TElemEnveloppe::MonthlyAirFlow(int month)
{
    if (IsModel())
        return 0;
    if (GetAir_Change() == 1) {
        auto* zone = dynamic_cast<TElemZone*>(Zone());
        const double h = zone ? zone->GetOcc_People() : 0;
        return (h * GetSAir_Change_Day() + (24 - h) * GetSAir_Change_Night()) / 24;
    }
    CheckMonth(month);
    const double mean = GetSAir_Change_Mean();
    const TMeteo* meteo = BuildingMeteo(this);
    if (!(mean > 0.00005) || !meteo)
        return 0;
    return std::max(GetSAir_Change_Min(),
                    mean - (meteo->GetAnnualMeanTe() - meteo->Te_Mth[static_cast<std::size_t>(month)]) / 28);
}

double TElemEnveloppe::HeatTransferCoefficient() { return 0; }
double TElemEnveloppe::HPerArea() { return 0; }
double TElemEnveloppe::ReductionFactor(int) { return 0; }

double TElemEnveloppe::GetTotalH()
{
    if (IsModel())
        return 0;
    double h = HeatTransferCoefficient();
    QList<TElement*> items;
    CollectDescendants(items);
    for (TElement* e : items)
        h += e->HeatTransferCoefficient();
    return h;
}

double TElemEnveloppe::GetMonthlyHb(int month)
{
    if (IsModel())
        return 0;
    double hb = HeatTransferCoefficient() * ReductionFactor(month);
    QList<TElement*> items;
    CollectDescendants(items);
    for (TElement* e : items)
        hb += e->HeatTransferCoefficient() * e->ReductionFactor(month);
    return hb;
}

double TElemEnveloppe::GetMonthlyHWithAir(int month)
{
    if (IsModel())
        return 0;
    double h = HeatTransferCoefficient();
    if (TElemZoneHeated* zone = AsHeatedZone(Parent())) {
        const TElemBuilding* building = OwnBuilding();
        const double altitude = building ? building->GetAltitude() : 0;
        h += MonthlyAirFlow(month) * zone->GetSRE0() * AirHeatCapacity(altitude);
    }
    QList<TElement*> items;
    CollectDescendants(items);
    for (TElement* e : items)
        h += e->HeatTransferCoefficient();
    return h;
}

bool TElemEnveloppe::BelongsToOtherZone(const TElement* zone)
{
    const TElement* own = Zone();
    return own && own != zone;
}

double TElemEnveloppe::MeanUWithItems()
{
    const double perArea = HPerArea();
    double s = perArea * GetNetArea();
    const double gross = GetArea_B();
    if (gross <= 0)
        return s;
    QList<TElement*> items;
    CollectDescendants(items);
    for (TElement* e : items)
        if (auto* item = dynamic_cast<TElemItem*>(e))
            s += item->HPerArea() * item->ItemArea();
    return s / gross;
}
