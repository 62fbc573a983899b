// The element tables of the SIA 380/1 report module: each heated zone's
// envelope element by element, its linear and point thermal bridges, its
// areas by orientation, and the distinct wall and window constructions
// ("models") that the declarations and the models annex print.
#include "udmReport3SIA380.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemTherm.h"
#include "envelope/uElemItemWinColl.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "libraries/uMaterials.h"
#include "libraries/uMaterialsDef.h"
#include "reports/uReportHelpers.h"
#include "reports/udmReportItaly.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "uReportServices.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemIsolatedWall.h"
#include "systems/uElemItemPartSurf.h"
#include "systems/uElemItemStoreBox.h"
#include "uElemBuilding.h"
#include "uMaths.h"
#include "uMemTable.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uItalianLimits.h"

#include <QLocale>

using reporthelpers::Ratio;
using reporthelpers::Tr;

namespace {

// A wall key has 14 fields. The layer text holds one ';' between layer types and widths, so it
// counts as two fields, followed by twelve figures. A window key has the glazing id and 15
// figures.
constexpr int kWallKeyParts = 14;
constexpr int kWindowKeyParts = 16;

// A property of the element read by its key (the item kinds share the keys,
// not a class); the fallback when the kind has no such property.
double PropFloat(const TElement& e, const char* key, double fallback = 0)
{
    const int i = e.PropertyIndex(QLatin1String(key));
    return i < 0 ? fallback : e.GetFloat(i, e.PropertyInfo(i).Default.toReal());
}

int PropInt(const TElement& e, const char* key, int fallback = 0)
{
    const int i = e.PropertyIndex(QLatin1String(key));
    return i < 0 ? fallback : e.GetInt(i, e.PropertyInfo(i).Default.toInt());
}

Variant PropList(const TElement& e, const char* key)
{
    const int i = e.PropertyIndex(QLatin1String(key));
    return i < 0 ? Variant::Null() : e.GetList(i, e.PropertyInfo(i).Default);
}

QString Number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// The envelope surface that gives an element its adjacency: itself, or the
// parent of an item.
TElemEnveloppe* SurfaceOf(TElement& e)
{
    // Null when neither the element nor its parent is an envelope surface.
    if (auto* env = dynamic_cast<TElemEnveloppe*>(&e))
        return env;
    return dynamic_cast<TElemEnveloppe*>(e.Parent());
}

// Opaque kinds whose construction may come from layers.
bool HasLayerConstruction(const TElement& e)
{
    const TElementType t = e.ElementType();
    return IsEnvelopeType(t) || t == eltElemItemDoor || t == eltElemItemIsolatedWall
        || t == eltElemItemPartSurf || t == eltElemItemStoreBox;
}

bool IsOfClass(const TElement* e, TElementType kind)
{
    // A null element is of no kind.
    return e && itemterms::IsOfKind(e, kind);
}

// The glazing g of the element list in norm family 0: Gp, else Gg.
double GlazingListG(const TGlazing* glazing)
{
    // No glazing gives 0; e.g. Gp 0 and Gg 0.5 give 0.5.
    if (!glazing)
        return 0;
    return glazing->Gp != 0 ? glazing->Gp : glazing->Gg;
}

QString BareGuid(QString id)
{
    // Trims, strips one brace at each end and lowercases, so "{AB-12}" and " ab-12 " compare
    // equal.
    id = id.trimmed();
    if (id.startsWith(u'{'))
        id.remove(0, 1);
    if (id.endsWith(u'}'))
        id.chop(1);
    return id.toLower();
}

}  // namespace

// ---- Construction keys ------------------------------------------------------------------------

QString TdmReport3SIA380::WallModelKey(TElement& element, const TElement* zone)
{
    // Two elements share a model exactly when all key fields match. Layers, U, the bridge length,
    // psi and type, and the own U come from the element. Adjacency, temperatures, humidities and
    // ventilation come from its surface, or from the element itself when it has no envelope
    // surface.
    TElemEnveloppe* surface = SurfaceOf(element);
    const TElement& conditions = surface ? static_cast<const TElement&>(*surface) : element;
    QString layers = LayersToText(PropList(element, "U_Element_Type"),
                                  PropList(element, "U_Element_Width"));
    // An empty layer text still yields two fields, which keeps the key at 14.
    if (layers.isEmpty())
        layers = QStringLiteral(";");
    QStringList parts{layers};
    parts << Number(element.HPerArea()) << Number(PropFloat(element, "Length"))
          << Number(PropFloat(element, "U_Value_Lin"))
          << QString::number(PropInt(element, "Type_ThermalBriges"))
          << Number(element.UsedU()) << QString::number(PropInt(conditions, "Against_P"))
          << QString::number(element.BoundaryKind(zone))
          << Number(PropFloat(conditions, "U_Element_TempInt"))
          << Number(PropFloat(conditions, "U_Element_TempExt"))
          << Number(PropFloat(conditions, "U_Element_HRInt"))
          << Number(PropFloat(conditions, "U_Element_HRExt"))
          << QString::number(PropInt(conditions, "VentilatedWall"));
    return parts.join(u';');
}

bool TdmReport3SIA380::ParseWallModelKey(const QString& key, TWallModelParts& p)
{
    // Any other field count returns false and leaves p untouched; numeric fields that do not parse
    // read as 0.
    const QStringList parts = key.split(u';');
    if (parts.size() != kWallKeyParts)
        return false;
    auto real = [&](int i) { return parts[i].toDouble(); };
    p.Layers = parts[0];
    p.Thicknesses = parts[1];
    p.U = real(2);
    p.BridgeLength = real(3);
    p.BridgePsi = real(4);
    p.BridgeType = parts[5].toInt();
    p.OwnU = real(6);
    p.Against = parts[7].toInt();
    p.BoundaryKind = parts[8].toInt();
    p.TempInt = real(9);
    p.TempExt = real(10);
    p.HRInt = real(11);
    p.HRExt = real(12);
    p.Ventilated = parts[13].toInt() == 1;
    return true;
}

QString TdmReport3SIA380::WindowModelKey(TElemItemWindow& w)
{
    // The edge length is rounded to two decimals, so windows that differ only beyond the hundredth
    // share a model; every other figure enters as it stands.
    QStringList parts{w.GetGlazingID()};
    for (double v : {w.GetCrtn_Fraction(), w.GetFrameFraction(), w.GetFrm_U_Value(),
                     RoundDigits(w.GetEdgeLength(), 2), w.GetU_Value_Lin(),
                     w.GetMeanShadingFactor(), w.GetShd_LFinLength(), w.GetShd_RFinLength(),
                     w.GetShd_DeltaLFin(), w.GetShd_DeltaRFin(), w.GetShd_WinWidth(),
                     w.Getshd_DeltaH(), w.GetShd_OverhangLength(), w.GetShd_WinHeight(),
                     w.GetShd_horizonAngle()})
        parts << Number(v);
    return parts.join(u';');
}

QString TdmReport3SIA380::ModelCode(TElement& element, const TElement* zone)
{
    // Numbers models in order of first appearance since the key lists were last cleared. The first
    // distinct window is F0, a later window with the same key is F0 again, and the next distinct
    // one is F1; walls count separately as M0, M1 and so on. Kinds without a layer construction,
    // or whose U is not calculated, get no code.
    if (auto* window = dynamic_cast<TElemItemWindow*>(&element)) {
        const QString key = WindowModelKey(*window);
        int n = static_cast<int>(m_windowKeys.indexOf(key));
        if (n < 0) {
            n = static_cast<int>(m_windowKeys.size());
            m_windowKeys << key;
        }
        return QStringLiteral("F") + QString::number(n);
    }
    if (!HasLayerConstruction(element) || PropInt(element, "U_Element_calculated") == 0)
        return QString();

    const QString key = WallModelKey(element, zone);
    int n = static_cast<int>(m_wallKeys.indexOf(key));
    // Only a new wall key writes layer rows to kbmModelWallsCouches, under the number n; a wall
    // whose key is already known adds nothing there.
    if (n < 0) {
        n = static_cast<int>(m_wallKeys.size());
        m_wallKeys << key;
        // The layer rows of the new construction, under the same conditions.
        TWallModelParts p;
        const TMaterialList* library = EnvelopeMaterialLibrary();
        // Without a material library or any layers, the model is still numbered but has no layer
        // rows.
        if (library && ParseWallModelKey(key, p)) {
            TMaterialsDef layers = TMaterialsDef::CreateFromVariants(
                *library, PropList(element, "U_Element_Type"), PropList(element, "U_Element_Width"));
            if (layers.Count() > 0)
                layers.FillResultTable(QString::number(n), p.Against, p.BoundaryKind, p.TempInt,
                                       p.TempExt, p.HRInt, p.HRExt, p.Ventilated,
                                       Table(QStringLiteral("kbmModelWallsCouches")));
        }
    }
    return QStringLiteral("M") + QString::number(n);
}

bool TdmReport3SIA380::ConstructionReportsWanted() const
{
    return m_dm.ReportE1() || m_dm.ReportItalyAnnexE() || m_dm.ReportTicino()
        || m_dm.ReportAnnexG();
}

// ---- Element and bridge rows -----------------------------------------------------------------

void TdmReport3SIA380::AddEnvelopeElements(TElemZoneHeated& zone)
{
    // Writes one zone's rows to three tables and to their exact twins. A zone header row comes at
    // level 1, each envelope surface at level 2, and each item at level 3, indented by three
    // spaces; bridges go to their own tables. Elements come from m_zoneElements, which the caller
    // fills for this zone; the zone itself, system elements and elements outside the zone are
    // skipped.
    TMemTable& elements = Table(QStringLiteral("kbmEnveloppeElements"));
    TMemTable& linear = Table(QStringLiteral("kbmThermaLinearbridge"));
    TMemTable& points = Table(QStringLiteral("kbmThermalPonctuelBridge"));
    // Beside each row its unrounded figures, from which the pages total.
    TMemTable& exactElements = *ExactTable(QStringLiteral("kbmEnveloppeElements"));
    TMemTable& exactLinear = *ExactTable(QStringLiteral("kbmThermaLinearbridge"));
    TMemTable& exactPoints = *ExactTable(QStringLiteral("kbmThermalPonctuelBridge"));
    elements.appendRow({Variant::Null(), Variant(1), Variant(zone.Name())});
    exactElements.appendRow({Variant::Null(), Variant(1), Variant(zone.Name())});

    const bool family0 = m_normFamily == 0;
    // Model codes are computed when a construction annex is requested or in norm family 3;
    // computing one may add rows to the model tables.
    const bool wantModels = ConstructionReportsWanted() || m_normFamily == 3;
    const QString none = QStringLiteral("-");
    for (TElement* e : m_zoneElements) {
        const TElementType type = e->ElementType();
        if (e == &zone || IsSystemType(type) || !e->IsWithin(&zone))
            continue;
        const QString parentName = e->Parent() ? e->Parent()->Name() : QString();

        if (auto* bridge = dynamic_cast<TElemItemThermLin*>(e)) {
            const double psi = bridge->GetU_Value_Lin();
            const double length = bridge->GetLength();
            const double b = bridge->MeanReductionFactor();
            const int kind = bridge->GetType_ThermalBriges();
            // psi x l x b with the factor the balance uses; b is shown rounded.
            const Variant code(family0 ? QStringLiteral("L") + QString::number(kind) : none);
            linear.appendRow({Variant::Null(), Variant(bridge->Name()), code, Variant(psi),
                              Variant(length), Variant(RoundDigits(psi * length * b, 2)),
                              Variant(RoundDigits(b, 2)), Variant(parentName)});
            exactLinear.appendRow({Variant::Null(), Variant(bridge->Name()), code, Variant(psi),
                                   Variant(length), Variant(psi * length * b), Variant(b),
                                   Variant(parentName)});
            // Only kinds 1 to 5 add to m_bridgeSums, at index kind - 1; e.g. psi 0.1, length 10
            // and b 0.9 add 0.9 to that kind's sum.
            if (kind >= 1 && kind <= 5)
                m_bridgeSums[static_cast<size_t>(kind - 1)] += psi * length * b;
            continue;
        }
        if (auto* bridge = dynamic_cast<TElemItemThermPt*>(e)) {
            const double chi = bridge->GetU_Value_Pt();
            const int count = bridge->GetNbThermalPtBriges();
            const double b = bridge->MeanReductionFactor();
            // A point bridge's H is n x chi x b, e.g. 4 x 0.2 x 1 = 0.8, and it is not added to
            // m_bridgeSums.
            const Variant code(family0 ? QStringLiteral("P1") : none);
            points.appendRow({Variant::Null(), Variant(bridge->Name()), code, Variant(chi),
                              Variant(count), Variant(RoundDigits(count * chi * b, 2)),
                              Variant(RoundDigits(b, 2)), Variant(parentName)});
            exactPoints.appendRow({Variant::Null(), Variant(bridge->Name()), code, Variant(chi),
                                   Variant(count), Variant(count * chi * b), Variant(b),
                                   Variant(parentName)});
            continue;
        }
        const bool envelope = IsEnvelopeType(type);
        if (!envelope && !IsItemType(type))
            continue;

        const double exactU = e->HPerArea();
        double u = exactU;
        const double b = e->MeanReductionFactor();
        const QString model = wantModels ? ModelCode(*e, &zone) : QString();
        // The printed U has two decimals; the exact row keeps HPerArea as it is.
        if (u != 0)
            u = RoundDigits(u, 2);

        double area = 0;
        Variant orientation, incline;
        int count = 1;
        Variant g = Variant::Null();
        QString code = family0 ? e->SIACode() : none;
        if (envelope) {
            auto* surface = static_cast<TElemEnveloppe*>(e);
            area = surface->GetNetArea();
            // A floor faces no compass direction.
            if (!IsOfClass(surface, eltElemEnvFloor))
                orientation = Variant(surface->GetAbsoluteOrientation());
            incline = Variant(surface->GetIncline());
        } else {
            auto* item = static_cast<TElemItem*>(e);
            area = item->GetArea_B();
            // An item takes its direction and incline from its parent surface, and no direction
            // when that parent is a floor.
            if (!IsOfClass(e->Parent(), eltElemEnvFloor))
                orientation = Variant(item->ParentOrientation());
            incline = Variant(item->ParentIncline());
            if (auto* window = dynamic_cast<TElemItemWindow*>(e)) {
                count = window->GetNbObjects();
                // In family 2 the code column shows the permeability class instead of the SIA
                // code.
                if (m_normFamily == 2)
                    code = PermeabilityClassText(window->GetUNIPermSerr());
                // The g of the balance (under SIA 380/1 0.9 x Gp).
                g = Variant(window->GetG());
            } else if (auto* door = dynamic_cast<TElemItemDoor*>(e)) {
                count = door->GetNbObjects();
                if (m_normFamily == 2)
                    code = PermeabilityClassText(door->GetUNIPermSerr());
            } else if (auto* collector = dynamic_cast<TElemItemWinColl*>(e)) {
                // Outside family 0 the collector shows the effective g of its
                // inner glazing.
                g = Variant(family0 ? GlazingListG(collector->GetGlazing())
                                    : collector->GetGlazingG());
            } else if (auto* tiw = dynamic_cast<TElemItemIsolatedWall*>(e)) {
                // Translucent insulation has no effective g outside family 0.
                if (family0)
                    g = Variant(GlazingListG(tiw->GetGlazing()));
            }
            // The area is multiplied by the object count, e.g. 3 windows of 2 m² give 6 m².
            area *= count;
        }

        QString adjacency;
        if (TElemEnveloppe* surface = SurfaceOf(*e)) {
            // The depth is passed on only for ground contact; for any other adjacency it is 0.
            const double depth = surface->GetAgainst_P() == agGround ? surface->GetDepth() : 0;
            // Against another zone of the building: that zone, by its name.
            const TElement* other = surface->GetAgainst_P() == agZone ? surface->Link() : nullptr;
            // A link that is not a zone falls back to the label of the adjacency code, as every
            // other adjacency does.
            if (dynamic_cast<const TElemZone*>(other))
                adjacency = other->Name();
            else
                m_dm.AdjacencyLabel(surface->GetAdjacencyCode(), adjacency, depth);
        }
        const QString name = envelope ? e->Name() : QStringLiteral("   ") + e->Name();
        // Example: A 10 m², b 0.9 and U 0.234 print U 0.23 and H 10 x 0.9 x 0.23 = 2.07, shown as
        // 2.1.
        elements.appendRow({Variant::Null(), Variant(envelope ? 2 : 3), Variant(name),
                            Variant(code), Variant(u), g, Variant(area),
                            Variant(RoundDigits(b, 2)), Variant(RoundDigits(area * b * u, 1)),
                            Variant(model), Variant(adjacency), orientation, incline,
                            Variant(count)});
        // The row's H is A x b x U with U as printed: the zone's total adds
        // these products, so that it is the total of the rows above it.
        exactElements.appendRow({Variant::Null(), Variant(envelope ? 2 : 3), Variant(name),
                                 Variant(code), Variant(exactU), g, Variant(area), Variant(b),
                                 Variant(area * b * u), Variant(model), Variant(adjacency),
                                 orientation, incline, Variant(count)});
    }
}

// ---- Areas by orientation ----------------------------------------------------------------------

int TdmReport3SIA380::OrientationColumn(double azimuth)
{
    // Maps an azimuth in degrees to a column. Strictly between 22.5 and 67.5 gives 3. Each 45
    // degree step from 67.5 up to 337.5 gives 4 to 9, e.g. 180 lies below 202.5 and gives 6.
    // Anything else (22.5 or less, 337.5 or more, or negative) gives 2.
    if (azimuth > 22.5 && azimuth < 67.5)
        return 3;
    static const double bounds[6] = {112.5, 157.5, 202.5, 247.5, 292.5, 337.5};
    if (azimuth >= 67.5)
        for (int i = 0; i < 6; ++i)
            if (azimuth < bounds[i])
                return 4 + i;
    return 2;
}

double TdmReport3SIA380::AddOrientationAreas(TElemZoneHeated& zone)
{
    // Column 0 is the roof, 1 to 8 the orientations (OrientationColumn less 1), 9 the floor and 10
    // the total. The arrays sum per column the opaque area and the openings, and for glazed items
    // the aperture and its shaded part.
    constexpr int R = 0, F = 9, Total = 10;
    std::array<double, 11> opaque{}, openings{}, aperture{}, shaded{};

    // Column of a surface as seen from this zone: an element of a
    // neighbouring zone is seen from the other side.
    auto columnOf = [&](TElemEnveloppe& s, bool within) {
        if (IsOfClass(&s, eltElemEnvRoof))
            return within ? R : F;
        if (IsOfClass(&s, eltElemEnvFloor))
            return within ? F : R;
        double azimuth = s.GetAbsoluteOrientation();
        if (!within) {
            // Seen from the other side the azimuth turns by 180, e.g. 270 becomes 90; a
            // neighbour's floor likewise counts as this zone's roof.
            azimuth += 180;
            if (azimuth > 360)
                azimuth -= 360;
        }
        return OrientationColumn(azimuth) - 1;
    };

    for (TElement* e : m_zoneElements) {
        // Elements outside this zone are counted too, in the column as seen from this zone.
        const bool within = e->IsWithin(&zone);
        const TElementType type = e->ElementType();
        if (IsEnvelopeType(type)) {
            auto* s = static_cast<TElemEnveloppe*>(e);
            opaque[static_cast<size_t>(columnOf(*s, within))] += s->GetNetArea();
            continue;
        }
        if (!IsItemType(type))
            continue;
        auto* parent = dynamic_cast<TElemEnveloppe*>(e->Parent());
        if (!parent)
            continue;
        const auto col = static_cast<size_t>(columnOf(*parent, within));
        auto* item = static_cast<TElemItem*>(e);
        // Aperture is area x g x (1 - frame), and shading multiplies it. For example, 2 m², g 0.5
        // and frame 0.3 give 0.7 m² of aperture, and with a factor of 0.8, 0.56 m² shaded.
        auto glazed = [&](double area, double g, double frame, double s) {
            const double a = area * g * (1 - frame);
            aperture[col] += a;
            shaded[col] += a * s;
        };
        switch (type) {
        case eltElemItemPartSurf:
        case eltElemItemStoreBox:
            opaque[col] += item->ItemArea();
            break;
        case eltElemItemIsolatedWall: {
            auto* tiw = static_cast<TElemItemIsolatedWall*>(e);
            const double area = tiw->ItemArea();
            // Translucent insulation counts as opaque area and as an opening at once.
            opaque[col] += area;
            openings[col] += area;
            const TGlazing* glazing = tiw->GetGlazing();
            glazed(area, glazing ? glazing->Gg : 0, tiw->GetFrm_Fraction2(),
                   tiw->GetMeanShadingFactor());
            break;
        }
        case eltElemItemDoor:
            openings[col] += static_cast<TElemItemDoor*>(e)->GetTotalArea();
            break;
        case eltElemItemWindow: {
            auto* w = static_cast<TElemItemWindow*>(e);
            const double area = w->GetTotalArea();
            openings[col] += area;
            glazed(area, w->GetG(), w->GetFrameFraction(), w->GetMeanShadingFactor());
            break;
        }
        case eltElemItemWinColl: {
            auto* c = static_cast<TElemItemWinColl*>(e);
            const double area = c->ItemArea();
            openings[col] += area;
            glazed(area, c->GetGlazingG(), c->GetFrm_Fraction(), c->GetMeanShadingFactor());
            break;
        }
        default:
            break;
        }
    }

    std::array<double, 11> total{};
    // Columns 0 to 9 add up into column 10; each column's total is its opaque area plus its
    // openings.
    for (int c = 0; c < Total; ++c) {
        total[c] = opaque[c] + openings[c];
        opaque[Total] += opaque[c];
        openings[Total] += openings[c];
        total[Total] += total[c];
    }
    // The row holds the zone index, then opaque, openings and total for all 11 columns, then the
    // opening share of each column. After that come 1 - shaded/aperture for the roof and the eight
    // orientations only, two nulls for floor and total, and the ratio.
    std::vector<Variant> row{Variant::Null(), Variant(m_currentZoneId)};
    for (const auto* group : {&opaque, &openings, &total})
        for (double v : *group)
            row.push_back(Variant(v));
    for (int c = 0; c <= Total; ++c)
        row.push_back(Variant(Ratio(openings[c], total[c])));
    for (int c = R; c < F; ++c)
        row.push_back(Variant(1 - Ratio(shaded[c], aperture[c])));
    row.push_back(Variant::Null());   // F5
    row.push_back(Variant::Null());   // Total5
    // Openings as a percentage of the zone's SRE, e.g. 30 m² over 200 m² gives 15; the same value
    // is returned.
    const double ratio = Ratio(openings[Total], zone.GetSRE()) * 100;
    row.push_back(Variant(ratio));
    Table(QStringLiteral("kbmBFactor")).appendRow(row);
    return ratio;
}

// ---- Construction tables -----------------------------------------------------------------------

void TdmReport3SIA380::FillWallModels()
{
    TMemTable& table = Table(QStringLiteral("kbmModelsWall"));
    // One row per key, in key order, so row i describes model M<i>; a key that does not parse is
    // skipped. The bridge type is null when both bridge length and psi are 0.
    for (int i = 0; i < m_wallKeys.size(); ++i) {
        TWallModelParts p;
        if (!ParseWallModelKey(m_wallKeys[i], p))
            continue;
        const bool noBridge = p.BridgeLength == 0 && p.BridgePsi == 0;
        table.appendRow({Variant(i), Variant(p.U), Variant(p.OwnU), Variant(p.BridgeLength),
                         Variant(p.BridgePsi), noBridge ? Variant::Null() : Variant(p.BridgeType),
                         Variant(p.TempInt), Variant(p.TempExt), Variant(p.HRInt),
                         Variant(p.HRExt), Variant(p.Ventilated ? 1 : 0)});
    }
}

void TdmReport3SIA380::FillWindowModels()
{
    TMemTable& table = Table(QStringLiteral("kbmModelsWindow"));
    const TMemTable& glazings = m_dm.GlazingTable();
    // Each row has 22 cells: the number, glazing name, Gg, Gp and U, the 15 key figures at 5 to
    // 19, then the norm caption and supplier. The glazing is the first library row with the same
    // bare id; without a match or an id, those cells stay null.
    for (int i = 0; i < m_windowKeys.size(); ++i) {
        const QStringList parts = m_windowKeys[i].split(u';');
        if (parts.size() != kWindowKeyParts)
            continue;
        std::vector<Variant> row(5 + 15 + 2, Variant::Null());
        row[0] = Variant(i);
        const QString id = BareGuid(parts[0]);
        for (int r = 0; r < glazings.rowCount() && !id.isEmpty(); ++r) {
            if (BareGuid(glazings.asText(r, "uqId")) != id)
                continue;
            row[1] = Variant(glazings.asText(r, "Name"));
            row[2] = Variant(glazings.asFloat(r, "Gg"));
            row[3] = Variant(glazings.asFloat(r, "Gp"));
            row[4] = Variant(glazings.asFloat(r, "U"));
            row[20] = Variant(TGlazingList::NormCaption(glazings.asInt(r, "idNorme"), glazings.asText(r, "Norme")));
            row[21] = Variant(glazings.asText(r, "Supplier"));
            break;
        }
        for (int k = 1; k <= 15; ++k)
            row[static_cast<size_t>(4 + k)] = Variant(parts[k].toDouble());
        table.appendRow(row);
    }
}

void TdmReport3SIA380::AddEmptyRows()
{
    // The bridge lists of the report always have a row.
    for (const char* name : {"kbmThermalPonctuelBridge", "kbmThermaLinearbridge"}) {
        // The displayed list and its exact twin each get one all-null row when empty.
        for (TMemTable* t : {&Table(QLatin1String(name)), ExactTable(QLatin1String(name))})
            if (t->isEmpty())
                t->appendRow(std::vector<Variant>(static_cast<size_t>(t->fieldCount()), Variant::Null()));
    }
    // The Italian element test shows "OK" when no element exceeds its limit.
    if (m_normFamily == 2 && m_italy) {
        TMemTable& t = m_italy->Table(QStringLiteral("kbmItalieTestElement"));
        if (t.isEmpty())
            t.appendRow({Variant::Null(), Variant(Tr("ItalieTest", u"OK")), Variant::Null(),
                         Variant::Null()});
    }
}

void TdmReport3SIA380::FillModelsAnnexTables()
{
    // Calc type and family are read first because AddEnvelopeElements uses m_normFamily. The six
    // tables, the key lists and the bridge sums are reset so model numbers restart at 0. Each
    // zone's index and elements are set before its rows are added, and the model tables are filled
    // after all zones so they hold every key.
    m_building->GetCalcTypeAndFamily(m_calcType, m_normFamily);
    ClearNamed({QStringLiteral("kbmEnveloppeElements"), QStringLiteral("kbmThermaLinearbridge"),
                QStringLiteral("kbmThermalPonctuelBridge"), QStringLiteral("kbmModelsWall"),
                QStringLiteral("kbmModelWallsCouches"), QStringLiteral("kbmModelsWindow")});
    m_wallKeys.clear();
    m_windowKeys.clear();
    m_bridgeSums = {};
    const QList<TElement*> zones = m_building->HeatedZones();
    for (int i = 0; i < zones.size(); ++i) {
        auto& zone = static_cast<TElemZoneHeated&>(*zones[i]);
        m_currentZoneId = i;
        m_zoneElements = CollectZoneElements(zone);
        AddEnvelopeElements(zone);
    }
    FillWallModels();
    FillWindowModels();
}
