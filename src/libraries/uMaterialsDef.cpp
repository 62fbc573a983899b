/*
 * Models a construction as an ordered list of material layers (index 0 is the inner side) and
 * works out its thermal behaviour. The constructors build the list with shared rules: a material's
 * own thickness wins, and unusable thicknesses plus leading or trailing air are dropped.
 * ComputeUValue sums the layer resistances, returns the U-value and writes each layer's
 * temperature, saturation pressure and vapour pressure into the layers. HasCondensationRisk and
 * FillResultTable read those stored values, so ComputeUValue has to run first. ComputePixelWidths
 * likewise fills the widths that GetPixelWidth returns, and CollectMaterials walks nested
 * composites.
 */
#include "uMaterialsDef.h"

#include "uComposites.h"
#include "uCoreServices.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uMemTable.h"
#include "uVariant.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr double FourSigma = 2.268e-7;          // 4 x Stefan-Boltzmann [W/(m2 K4)]
// Stands in for any emissivity that is not positive, including the 0 passed for a missing
// neighbour layer.
constexpr double DefaultEmissivity = 0.9;

// Falls back to the French default when no core services object is available.
QString TranslateText(const QString& key, const QString& frenchDefault)
{
    if (TCoreServices* core = Core())
        return core->Translate(key, frenchDefault);
    return frenchDefault;
}

double Rounded1(double x)
{
    return RoundDigits(x, 1);
}

// Builds the package with the rules shared by both constructors.
void AddElementLayer(std::vector<TMaterialRef>& layers, TMaterial* m, double given)
{
    if (!m)
        return;
    const double own = m->GetThickness();
    // The material's own thickness overrides the given one: own 0.05 with given 0.1 gives 0.05,
    // and own 0 gives 0.1.
    const double d = own > 0 ? own : given;
    // Rejects zero, negative, infinite and NaN thicknesses, since NaN fails the comparison.
    if (!(d > 0) || !std::isfinite(d))
        return;
    // Air is skipped only while the list is still empty, so only leading air layers are dropped
    // here.
    if (layers.empty() && m->IsAir())
        return;
    layers.emplace_back(m, d);
}

// Together with AddElementLayer, this keeps air off both ends of a built construction. A list made
// only of air ends up empty.
void DropTrailingAir(std::vector<TMaterialRef>& layers)
{
    while (!layers.empty() && layers.back().Material && layers.back().Material->IsAir())
        layers.pop_back();
}

} // namespace

// ---- One layer ------------------------------------------------------------------------

double TMaterial::GetResistance(int flow, double thickness, double e1, double e2, double T) const
{
    // A thickness that is not positive adds no resistance. A return of -1 marks a layer that
    // cannot be rated.
    if (!(thickness > 0))
        return 0;
    if (!IsAir()) {
        const double lambda = GetConductivity();
        if (!(lambda > 0) || !std::isfinite(lambda))
            return -1;
        // For example, 0.2 m at a conductivity of 0.04 gives 5.
        return thickness / lambda;
    }
    // An air layer's convective coefficient never falls below still-air conduction, 0.025/d. For d
    // = 0.02 that is 1.25, so a horizontal flow keeps 1.25.
    const double still = 0.025 / thickness;
    double ha = 0;
    switch (flow) {
    case hfUpward: ha = std::max(still, 1.95); break;
    case hfDownward: ha = std::max(still, 0.12 * std::pow(thickness, -0.44)); break;
    case hfHorizontal: ha = std::max(still, 1.25); break;
    // An unknown flow direction leaves only the radiative part.
    default: ha = 0; break;
    }
    if (!(e1 > 0))
        e1 = DefaultEmissivity;
    if (!(e2 > 0))
        e2 = DefaultEmissivity;
    const double tk = T + 273.15;
    // Radiation is linearised at the Kelvin temperature T. At 10 °C with both emissivities 0.9, hr
    // = 2.268e-7 × 283.15³ / 1.222 ≈ 4.21.
    const double hr = FourSigma * tk * tk * tk / (1 / e1 + 1 / e2 - 1);
    const double h = ha + hr;
    if (!(h > 0) || !std::isfinite(h))
        return -1;
    // Continuing the example: h = 1.25 + 4.21 = 5.46, so R ≈ 0.183.
    return 1 / h;
}

// ---- Construction ------------------------------------------------------------------------

TMaterialsDef TMaterialsDef::CreateFromVariants(const TMaterialList& library, const Variant& ids,
                                                const Variant& thicknesses)
{
    TMaterialsDef def;
    // Input that is not an array yields an empty construction.
    if (!ids.isArray() || !thicknesses.isArray())
        return def;
    // Entries past the end of the shorter array are ignored.
    const int n = std::min(ids.count(), thicknesses.count());
    for (int i = 0; i < n; ++i)
        AddElementLayer(def.m_layers, library.FindMaterial(ids.at(i).toText()),
                        VarToFloatDef(thicknesses.at(i), 0));
    DropTrailingAir(def.m_layers);
    return def;
}

// Keeps one entry per id, nulls included, so that CreateFromMaterials can pair materials and
// thicknesses by index.
std::vector<TMaterial*> TMaterialsDef::LookUpMaterials(const TMaterialList& library, const Variant& ids)
{
    std::vector<TMaterial*> materials;
    if (!ids.isArray())
        return materials;
    materials.reserve(static_cast<std::size_t>(ids.count()));
    for (int i = 0; i < ids.count(); ++i)
        materials.push_back(library.FindMaterial(ids.at(i).toText()));
    return materials;
}

TMaterialsDef TMaterialsDef::CreateFromMaterials(const std::vector<TMaterial*>& materials,
                                                 const Variant& thicknesses)
{
    TMaterialsDef def;
    if (!thicknesses.isArray())
        return def;
    // Pairs by index up to the shorter list. A null material is skipped by AddElementLayer.
    const int n = std::min(static_cast<int>(materials.size()), thicknesses.count());
    for (int i = 0; i < n; ++i)
        AddElementLayer(def.m_layers, materials[static_cast<std::size_t>(i)],
                        VarToFloatDef(thicknesses.at(i), 0));
    DropTrailingAir(def.m_layers);
    return def;
}

// Sections are flattened in order into a single layer list.
TMaterialsDef TMaterialsDef::CreateFromSections(const TMatSections& sections)
{
    TMaterialsDef def;
    for (const TMatSection& section : sections)
        for (const TMatLayer& layer : section)
            AddElementLayer(def.m_layers, layer.Material, layer.Thickness);
    DropTrailingAir(def.m_layers);
    return def;
}

// Unlike the constructors, this appends with no thickness check and no air trimming.
void TMaterialsDef::AddLayer(TMaterial* material, double thickness)
{
    if (material)
        m_layers.emplace_back(material, thickness);
}

double TMaterialsDef::GetTotalThickness() const
{
    double total = 0;
    for (const TMaterialRef& layer : m_layers)
        total += layer.GetThickness();
    return total;
}

// ---- U-value and profiles ------------------------------------------------------------------

double TMaterialsDef::ComputeUValue(int adjacency, int flow, double Ti, double Te, double RHi,
                                    double RHe, TWallProfile& profile, bool ventilated)
{
    profile = TWallProfile();
    profile.Rsi = flow == hfUpward ? RsiUpward : flow == hfDownward ? RsiDownward : RsiHorizontal;
    // A ventilated outer face uses the inner surface resistance. Ground contact has no outer
    // surface resistance.
    if (adjacency == osOutdoorAir)
        profile.Rse = ventilated ? profile.Rsi : RseOutdoor;
    else if (adjacency == osGround)
        profile.Rse = 0;
    else
        profile.Rse = RseOther;

    // Clearing happens before the empty check, so values from an earlier call never survive a
    // failure.
    for (TMaterialRef& layer : m_layers) {
        layer.Temperature = 0;
        layer.PSat = 0;
        layer.Pressure = 0;
    }
    if (m_layers.empty())
        return -1;

    // The mean temperature of the construction, for the radiation across air
    // layers.
    const double Tm = (Ti + Te) / 2;
    const size_t n = m_layers.size();
    std::vector<double> resistance(n);
    std::vector<double> vapour(n);
    double R = 0;
    double Sd = 0;
    for (size_t i = 0; i < n; ++i) {
        const TMaterialRef& layer = m_layers[i];
        const double d = layer.GetThickness();
        // Neighbour emissivities matter only for air layers. At either end the 0 makes
        // GetResistance use the default.
        const double e1 = i > 0 && m_layers[i - 1].Material ? m_layers[i - 1].Material->GetEmissivity() : 0.0;
        const double e2 = i + 1 < n && m_layers[i + 1].Material ? m_layers[i + 1].Material->GetEmissivity() : 0.0;
        resistance[i] = layer.Material->GetResistance(flow, d, e1, e2, Tm);
        if (resistance[i] < 0)
            return -1;   // a layer without a usable conductivity: no U-value
        const double mu = layer.Material->GetMuMean();
        // Vapour resistance is thickness × mean mu, for example 0.1 m × 50 = 5. A mu that is
        // missing or not positive counts as 0.
        vapour[i] = d * (std::isfinite(mu) && mu > 0 ? mu : 0.0);
        R += resistance[i];
        Sd += vapour[i];
    }
    R += profile.Rsi + profile.Rse;
    // With the surface resistances added, R is still the total that every temperature step divides
    // by.
    if (!(R > 0))
        return -1;

    // Without any vapour resistance the drop is spread by thickness (or
    // evenly when the layers have none): a guarded profile, never a division
    // by zero.
    const double totalD = GetTotalThickness();
    // In every branch the shares sum to 1, so the pressure ends at the outdoor value after the
    // last layer.
    auto share = [&](size_t i) {
        if (Sd > 0)
            return vapour[i] / Sd;
        if (totalD > 0)
            return m_layers[i].GetThickness() / totalD;
        return 1.0 / static_cast<double>(n);
    };

    const double dT = Ti - Te;
    // For example, with Ti 20, Te 0, R 2.5 and Rsi 0.13, Tsi = 20 − 20 × 0.13 / 2.5 = 18.96.
    profile.Tsi = Ti - dT * profile.Rsi / R;
    profile.psatSi = SaturationVapourPressure(profile.Tsi);
    profile.pi = RHi * SaturationVapourPressure(Ti);
    const double pOut = RHe * SaturationVapourPressure(Te);
    double T = profile.Tsi;
    double p = profile.pi;
    for (size_t i = 0; i < n; ++i) {
        // After this step, T is the temperature at the layer's outer face. A layer with r = 1 in
        // the example above drops T by 8 K.
        T -= dT * resistance[i] / R;
        p -= (profile.pi - pOut) * share(i);
        TMaterialRef& layer = m_layers[i];
        layer.Temperature = T;
        layer.PSat = SaturationVapourPressure(T);
        layer.Pressure = p;
    }
    profile.Tse = Te + dT * profile.Rse / R;
    // The last layer's outer face is the outer surface: T there equals Te + dT·Rse/R, and p equals
    // pOut up to rounding.
    profile.pe = m_layers.back().Pressure;
    profile.psatSe = m_layers.back().PSat;
    return RoundDecimals(1 / R, 2);   // the U value goes into the balance
}

// Compares against the per-layer pressures stored by the last ComputeUValue call. The inner
// surface check uses the caller's pi and psatSi.
bool TMaterialsDef::HasCondensationRisk(double Te, double RHe, double psatSi, double pi) const
{
    if (m_layers.empty())
        return false;
    if (pi > psatSi)
        return true;
    for (const TMaterialRef& layer : m_layers)
        if (layer.Pressure > layer.PSat)
            return true;
    const double psatE = SaturationVapourPressure(Te);
    // For a positive psatE, this holds only when RHe exceeds 1.
    return RHe * psatE > psatE;
}

// ---- Inner heat capacity -------------------------------------------------------------------

double TMaterialsDef::GetInnerHeatCapacity(TMaterial*& zeroSpecHeat) const
{
    // Reports the material of the last layer that contributed zero capacity, or a composite's
    // inner material if the composite gives one.
    zeroSpecHeat = nullptr;
    if (m_layers.empty())
        return 0;
    double total = 0;
    double start = 0;
    for (const TMaterialRef& layer : m_layers) {
        // After this loop, start is the depth from the inner face to the front of the last layer
        // below InsulatingConductivity. With no such layer it stays 0, and the result is 0.
        if (layer.Material && layer.Material->GetConductivity() < InsulatingConductivity)
            start = total;
        total += layer.GetThickness();
    }
    const double half = total / 2;
    // With layers of 0.2 and 0.1 where the second insulates, start is 0.2 and half is 0.15. If
    // HeatCapacityDepth exceeds 0.15, the depth counted is 0.15.
    const double depth = half < HeatCapacityDepth && start > half ? half
                                                                  : std::min(start, HeatCapacityDepth);
    double remaining = depth;
    double sum = 0;
    for (const TMaterialRef& layer : m_layers) {
        if (!(remaining > 0))
            break;
        const double d = layer.GetThickness();
        TMaterial* inner = nullptr;
        // remaining is the depth still to be counted, measured from this layer's inner face.
        const double c = layer.Material ? layer.Material->GetHeatCapacity(inner, d, remaining) : 0.0;
        if (c == 0)
            zeroSpecHeat = inner ? inner : layer.Material;
        sum += c;
        remaining -= d;
    }
    return sum;
}

// ---- Result table ---------------------------------------------------------------------------

double TMaterialsDef::FillResultTable(const QString& key, int adjacency, int flow, double Ti,
                                      double Te, double RHi, double RHe, bool ventilated,
                                      TMemTable& table)
{
    TWallProfile p;
    // Running this first refreshes the temperatures and pressures the rows below show.
    const double u = ComputeUValue(adjacency, flow, Ti, Te, RHi, RHe, p, ventilated);
    auto row = [&](const QString& label, double value, double thickness, double temperature,
                   double pressure, double psat, double depth) {
        // The columns are: null, key, label, value, thickness, temperature, vapour pressure,
        // saturation pressure and depth.
        table.appendRow({Variant::Null(), Variant(key), Variant(label), Variant(value),
                         Variant(thickness), Variant(Rounded1(temperature)),
                         Variant(Rounded1(pressure)), Variant(Rounded1(psat)), Variant(depth)});
    };
    const double psatI = SaturationVapourPressure(Ti);
    const double psatE = SaturationVapourPressure(Te);
    row(TranslateText(QStringLiteral("MatRes1"), QStringLiteral("Intérieur")), 0, 0, Ti, RHi * psatI,
        psatI, 0);
    row(TranslateText(QStringLiteral("MatRes2"), QStringLiteral("Couche limite")),
        p.Rsi > 0 ? 1 / p.Rsi : 0.0, 0, p.Tsi, p.pi, p.psatSi, 0);
    const double Tm = (Ti + Te) / 2;
    double depth = 0;
    for (size_t i = 0; i < m_layers.size(); ++i) {
        const TMaterialRef& layer = m_layers[i];
        const double d = layer.GetThickness();
        // The depth shown is measured to the layer's outer face.
        depth += d;
        // The column shows a conductivity: an air layer and a composite show
        // their equivalent one.
        double lambda = layer.Material->GetConductivity();
        if (layer.Material->IsAir()) {
            const double e1 = i > 0 ? m_layers[i - 1].Material->GetEmissivity() : 0.0;
            const double e2 = i + 1 < m_layers.size() ? m_layers[i + 1].Material->GetEmissivity() : 0.0;
            const double r = layer.Material->GetResistance(flow, d, e1, e2, Tm);
            // For the 0.02 m air layer above with r ≈ 0.183, the equivalent conductivity is about
            // 0.109.
            lambda = r > 0 ? d / r : 0.0;
        }
        row(layer.Material->DisplayName(), lambda, d, layer.Temperature, layer.Pressure, layer.PSat,
            depth);
    }
    row(TranslateText(QStringLiteral("MatRes3"), QStringLiteral("Extérieur")),
        p.Rse > 0 ? 1 / p.Rse : 0.0, 0, Te, RHe * psatE, psatE, GetTotalThickness());
    return u;
}

// ---- Drawing support ------------------------------------------------------------------------

void TMaterialsDef::ComputePixelWidths(int width)
{
    const size_t n = m_layers.size();
    if (n == 0)
        return;
    // Thicknesses set the width shares. When the total is 0, every layer gets an equal share.
    width = std::max(width, 0);
    const double total = GetTotalThickness();
    std::vector<double> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = total > 0 ? std::max(m_layers[i].GetThickness(), 0.0) : 1.0;
    const double sum = total > 0 ? total : static_cast<double>(n);

    std::vector<bool> narrow(n, false);
    int narrowCount = 0;
    for (size_t i = 0; i < n; ++i) {
        // For a width of 100 and thicknesses 0.01, 0.2 and 0.19, the first layer gets 2 px and is
        // marked narrow.
        const int w = static_cast<int>(std::nearbyint(d[i] / sum * width));
        m_layers[i].PixelWidth = w;
        if (w < 4) {
            narrow[i] = true;
            ++narrowCount;
        }
    }
    if (narrowCount == 0)
        return;
    // Narrow layers are fixed at 4 px and the wide layers share what is left. In the example, 96
    // px is split as 49 and 47.
    const double left = std::max(width - 4 * narrowCount, 0);
    double wideSum = 0;
    for (size_t i = 0; i < n; ++i)
        if (!narrow[i])
            wideSum += d[i];
    for (size_t i = 0; i < n; ++i)
        m_layers[i].PixelWidth = narrow[i] ? 4
            : wideSum > 0 ? static_cast<int>(std::nearbyint(d[i] / wideSum * left)) : 0;
}

int TMaterialsDef::GetPixelWidth(int index) const
{
    // An index out of range gives a width of 0.
    return index >= 0 && index < Count() ? Layer(index).PixelWidth : 0;
}

TColorRGB TMaterialsDef::GetLayerColor(int index) const
{
    return index >= 0 && index < Count() ? Layer(index).Material->GetColor() : MaterialColor(0);
}

Qt::BrushStyle TMaterialsDef::GetLayerBrushStyle(int index) const
{
    return index >= 0 && index < Count() ? Layer(index).Material->GetBrushStyle() : Qt::NoBrush;
}

// ---- Materials used -------------------------------------------------------------------------

namespace {

// The materials of a composite at every depth, each nested composite's own
// before itself; a composite met again is listed without its layers again.
void CollectLayerMaterials(TMaterial* m, QList<QPair<QString, TMaterial*>>& list,
                           QSet<const TMaterial*>& expanded, int level)
{
    if (!m)
        return;
    // The expanded set means each composite's layers are walked once, which stops cycles and
    // repeats. MaxNesting caps the depth.
    if (m->IsComposite() && level <= TMaterial::MaxNesting && !expanded.contains(m)) {
        expanded.insert(m);
        for (const TMaterialRef& inner : m->Layers())
            CollectLayerMaterials(inner.Material, list, expanded, level + 1);
    }
    // A material is appended after its inner layers and again each time it is met, so the list can
    // hold duplicates.
    list.append({m->uqID, m});
}

} // namespace

void TMaterialsDef::CollectMaterials(QList<QPair<QString, TMaterial*>>& list) const
{
    // One set is shared across all layers, so a composite used twice is expanded only the first
    // time.
    QSet<const TMaterial*> expanded;
    for (const TMaterialRef& layer : m_layers)
        CollectLayerMaterials(layer.Material, list, expanded, 0);
}
