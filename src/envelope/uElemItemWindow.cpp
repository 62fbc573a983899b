// The window: properties, glazing and checks; shading, solar gains and SBEM
// object; transmission and monthly loss.
#include "uElemItemWindow.h"
#include "uChoice.h"

#include "uCalculationInputs.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElemEnveloppe.h"
#include "uElementFile.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"
#include "uSBEMCustom.h"

#include "libraries/uGlazings.h"
#include "libraries/uMeteos.h"
#include "zones/uElemZone.h"
#include "zones/uElemZoneOther.h"
#include "zones/uItalianLimits.h"
#include "uPropertyCaption.h"

#include <cmath>
#include <cstring>

HV_DEFINE_ELEMENT_CLASS(TElemItemWindow, TElemItem)
HV_DEFINE_PROPERTIES(TElemItemWindow, TElemItem, TELEMITEMWINDOW_PROPS)

const char* const SBEMShadingSystemNames[3] = {
    "Ext. solar protection. User moveable",
    "Ext. solar protection with automatic control",
    "All other cases",
};

namespace {

// The library that every "glz_type" lookup goes through, shared with the window collector. While
// it is nullptr, FindItemGlazing finds nothing and ReadLegacyProperty marks no glazing as missing.
const TGlazingList* g_glazings = nullptr;

// Glazing of older files whose own glazing the library does not hold.
const char* const kDefaultGlazingId = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";
// The psi of the glazing edge a new window starts with (the property's default).
constexpr double kDefaultEdgePsi = 0.07;

// Glass correction for a window that does not face the outside [m2 K/W].
constexpr double kRse = 0.04;
// CorrectedGlassU uses kRsi + kRse only as a bound. 1/(0.13 + 0.04) ≈ 5.88 W/(m2 K) is the highest
// glass U that still leaves a positive resistance once both surface resistances are taken away.
constexpr double kRsi = 0.13;
// In that correction, kRc takes the place of the outer surface resistance kRse.
constexpr double kRc = 0.10;

// Mobile shading: ratio limits [W/(m2 K)] and the ratio without a positive
// temperature difference.
constexpr double kRatioLow = 4;
// At or above this ratio the mobile shading takes FactorMax; at or below kRatioLow it takes
// FactorMin.
constexpr double kRatioHigh = 16;
// Larger than kRatioHigh, so a month without a positive temperature difference takes FactorMax.
constexpr double kNoTemperatureDifference = 999999;
// One watt over one day is 86,400 J, which is 0.0864 MJ. W/K × K × days × this factor gives MJ.
constexpr double kMJPerWattDay = 0.0864;

// Frame fraction and edge length per m2 of window of the standard types 1..3.
bool StandardSpacer(int type, double& frameFraction, double& edgePerArea)
{
    // Type 0 and every type outside 1..3 return false; the callers then use the entered
    // Frm_Fraction and Length. For example, type 2 gives a frame fraction of 0.30 and 4 m of
    // glazing edge per m2 of window.
    switch (type) {
    case 1: frameFraction = 0.25; edgePerArea = 2.5; return true;
    case 2: frameFraction = 0.30; edgePerArea = 4; return true;
    case 3: frameFraction = 0.35; edgePerArea = 6; return true;
    default: return false;
    }
}

} // namespace

// ---- Shared with the window collector ---------------------------------------------------

bool ItemIsOfKind(const TElement* element, TElementType kind)
{
    return element && TElemZone::ClassIsOfKind(&element->ElementClass(), kind);
}

const TElemBuilding* ItemBuilding(const TElement* element)
{
    // A model, or an element whose root is not a building, falls back to the project's building
    // through the core services.
    if (element && !element->IsModel())
        if (auto* b = AsElemBuilding(element->Root()))
            return b;
    TCoreServices* core = Core();
    // Without core services there is no building, and callers such as ItemNormFamily then take
    // family 0.
    return core ? AsElemBuilding(core->Building()) : nullptr;
}

TElemEnveloppe* ItemSurface(const TElemItem* item)
{
    TElement* parent = item->Parent();
    // The class chain mirrors the C++ classes: a parent of the surface kind is
    // a TElemEnveloppe.
    return ItemIsOfKind(parent, eltElemEnveloppe) ? static_cast<TElemEnveloppe*>(parent) : nullptr;
}

void SetItemGlazingLibrary(const TGlazingList* library) { g_glazings = library; }

const TGlazingList* ItemGlazingLibrary() { return g_glazings; }

TGlazing* FindItemGlazing(const QString& text)
{
    if (!g_glazings)
        return nullptr;
    // Tried first by identifier or name. A text the library lacks falls to the default glazing,
    // and if that is missing too the result is nullptr.
    if (TGlazing* g = g_glazings->FindGlazing(text))
        return g;
    return g_glazings->FindGlazing(QString::fromLatin1(kDefaultGlazingId));
}

void SetItemGlazing(TElement* item, TGlazing*& glazing, bool& inherited, TGlazing* value,
                    bool inherit, bool setModified, bool notify)
{
    // While inherited, the own pointer is cleared, so GetGlazing must reach the glazing through
    // the model.
    glazing = inherit ? nullptr : value;
    inherited = inherit;
    // Changed inputs are reported on every set, whatever setModified and notify say.
    item->InputsChanged();
    if (setModified)
        item->SetModified();
    if (notify)
        if (TCoreServices* core = Core())
            core->ElementValueChanged(item);
}

void ReadItemGlazingText(const QString& text, TGlazing*& glazing, bool& inherited)
{
    // Both outputs are reset first, so a text that finds nothing leaves no glazing and no
    // inheritance.
    glazing = nullptr;
    inherited = false;
    // Surrounding blanks are ignored only for the inheritance mark; any other text goes to
    // FindItemGlazing as it stands.
    if (text.trimmed() == QLatin1String("."))
        inherited = true;
    else
        glazing = FindItemGlazing(text);
}

QString ItemGlazingText(const TGlazing* glazing, bool inherited)
{
    if (inherited)
        return QStringLiteral(".");
    // A non-inherited item without a glazing gives empty text, which WriteHeader then leaves out
    // of the file.
    return glazing ? glazing->uqID : QString();
}

int ItemNormFamily(const TElement* element)
{
    const TElemBuilding* building = ItemBuilding(element);
    if (!building)
        return 0;
    const int calcType = building->CalcType();
    // A calculation type outside the NormFamilies table maps to family 0, as a missing building
    // does.
    return calcType >= 0 && calcType < NormTypeCount ? NormFamilies[calcType] : 0;
}

TGlazingVariation& GlazingVariation()
{
    // A single instance: once Active is set, every window of a heated zone that asks sees these
    // values until it is cleared.
    static TGlazingVariation variation;
    return variation;
}

const TGlazingVariation* ItemGlazingVariation(const TElemItem* item)
{
    const TGlazingVariation& v = GlazingVariation();
    if (!v.Active)
        return nullptr;
    const TElement* surface = item->Parent();
    // The item's parent is its surface and the surface's parent is its zone, so only surfaces held
    // directly by a heated zone qualify.
    if (!surface || !ItemIsOfKind(surface->Parent(), eltElemZoneHeated))
        return nullptr;
    return &v;
}

bool ItemSideTemperatures(TElemItem* item, int month, double& ti, double& te)
{
    ti = 0;
    te = 0;
    TElemEnveloppe* surface = ItemSurface(item);
    TElement* zone = item->Zone();
    if (!surface || !zone)
        return false;
    if (ItemIsOfKind(zone, eltElemZoneHeated)) {
        // For a heated zone, the surface gives both sides relative to that zone.
        ti = surface->GetZoneTemperature(month, zone);
        te = surface->GetAdjacentTemperature(month, zone);
        return true;
    }
    // For an unheated zone, the inside is the zone's own temperature and the far side is asked of
    // the surface with no zone.
    auto* unheated = ItemIsOfKind(zone, eltElemZoneOther) ? dynamic_cast<TElemZoneOther*>(zone) : nullptr;
    // Any other kind of zone returns false with both temperatures left at 0.
    if (!unheated)
        return false;
    ti = unheated->GetTemperature(month);
    te = surface->GetAdjacentTemperature(month, nullptr);
    return true;
}

double ItemPlaneRadiation(const TElemItem* item, int month)
{
    // The items of a surface lie in its plane: the surface keeps the
    // radiation of the month for all of them.
    if (const TElemEnveloppe* surface = ItemSurface(item);
        surface && !item->IsModel() && IsEnvelopeType(surface->ElementType()))
        return surface->KeptPlaneRadiation(month);
    // Models, and items whose parent is not an envelope type, work out the radiation on every call
    // from the parent's orientation and incline.
    return MonthlyPlaneRadiation(item, month, item->ParentOrientation(), item->ParentIncline());
}

bool CheckItemShading(const TElement& item, int shading, bool& failed, QStringList* errors)
{
    // Each kind checks only the figures it reads. Constant shading, and any unknown value, falls
    // to the single Shd_Factor check.
    if (shading == shMobile)
        return CheckFiguresNotNegative(item, {"Shd_Factor_Min", "Shd_Factor_Max"}, failed, errors);
    if (shading == shGeometric)
        return CheckFiguresNotNegative(
            item, {"Shd_WinHeight", "Shd_OverhangLength", "Shd_WinWidth", "Shd_LFinLength", "Shd_RFinLength"}, failed,
            errors);
    return CheckFiguresNotNegative(item, {"Shd_Factor"}, failed, errors);
}

double ItemShadingLoss(TElemItem* item, int month, const TItemShadingInputs& inputs,
                       const TItemShadingGeometry& geometry)
{
    // A model has no place in a building, so it is never shaded.
    if (item->IsModel())
        return 0;
    switch (inputs.Shading) {
    case shGeometric:
        return ItemGeometricShading(item, geometry);
    case shMobile: {
        double ti = 0;
        double te = 0;
        // The return value is not needed: on false both temperatures are 0, dT is 0 and the ratio
        // stays at kNoTemperatureDifference, which gives FactorMax.
        ItemSideTemperatures(item, month, ti, te);
        const double dT = ti - te;
        double ratio = kNoTemperatureDifference;
        if (dT > 0)
            ratio = ItemPlaneRadiation(item, month) / dT / MonthDayCount(month) / kMJPerWattDay;
        if (ratio <= kRatioLow)
            return inputs.FactorMin;
        if (ratio >= kRatioHigh)
            return inputs.FactorMax;
        return Interpolate(ratio, kRatioLow, kRatioHigh, inputs.FactorMin, inputs.FactorMax);
    }
    default:
        // Constant shading, and any shading value other than mobile or geometric, takes the
        // entered Factor.
        return inputs.Factor;
    }
}

double ItemMeanShadingLoss(TElement* item)
{
    double sum = 0;
    for (int m = 1; m <= 12; ++m)
        sum += item->ShadingLoss(m);
    return sum / 12;
}

double ItemGeometricShading(const TElemItem* item, const TItemShadingGeometry& g)
{
    const TMeteo* meteo = BuildingMeteo(item);
    const double lat = meteo ? meteo->Latitude : 0;
    const double az = item->ParentOrientation();
    // The windows of a surface often share their geometry: the last fraction
    // is taken again for the same latitude, azimuth and geometry, bit for bit.
    struct TLast {
        double Latitude;
        double Azimuth;
        TItemShadingGeometry Geometry;
    };
    // These statics are shared by every item and every caller. The comparison is bitwise, so any
    // difference in a single bit, even -0.0 against 0.0, forces a new calculation.
    static TLast last{};
    static bool hasLast = false;
    static double lastFraction = 0;
    // Value-initialised, so padding bytes (if any) are zero and cannot spoil the memcmp.
    TLast now{};
    now.Latitude = lat;
    now.Azimuth = az;
    now.Geometry = g;
    if (hasLast && std::memcmp(&now, &last, sizeof now) == 0)
        return lastFraction;
    const double h = HorizonShadingFactor(lat, az, g.HorizonAngle);
    const double o = OverhangShadingFactor(lat, az, g.WinHeight, g.DeltaH, g.OverhangLength);
    const double fl = FinShadingFactor(lat, az, g.WinWidth, g.LFinLength, g.DeltaLFin);
    const double fr = FinShadingFactor(lat, az, g.WinWidth, g.RFinLength, g.DeltaRFin);
    // Example: h 0.9, o 0.95, fl = fr = 1 gives 1 − 0.9 × 0.95 × 1 = 0.145, so 14.5 % of the
    // window is shaded.
    lastFraction = RoundDecimals(1 - h * o * (fl + fr) / 2, 3);
    last = now;
    hasLast = true;
    return lastFraction;
}

// ---- Glazing ----------------------------------------------------------------------------

void TElemItemWindow::SetGlazing(TGlazing* glazing, bool inherit, bool setModified, bool notify)
{
    // The user's glazing settles a glass the import could not find, and
    // replaces a name the library lacks.
    if (setModified) {
        // Only a set marked as a modification (the user's) clears the import marks and the
        // remembered file name. Silent sets keep them, and WriteHeader keeps writing that name.
        DropImportChecks(ikGlass);
        DropImportChecks(ikGlazingNotHeld);
        m_glazingAsked.clear();
    }
    SetItemGlazing(this, m_glazing, m_glazingInherited, glazing, inherit, setModified, notify);
}

TGlazing* TElemItemWindow::GetGlazing() const
{
    if (!m_glazingInherited)
        return m_glazing;
    // This reads the model's own pointer, not its resolved glazing, so a model that itself
    // inherits gives nullptr.
    const auto* model = dynamic_cast<const TElemItemWindow*>(Model());
    return model ? model->m_glazing : nullptr;
}

QString TElemItemWindow::GetGlazingID() const
{
    const TGlazing* g = GetGlazing();
    return g ? g->uqID : QString();
}

double TElemItemWindow::GetGlazingU() const
{
    const TGlazing* g = GetGlazing();
    return g ? g->U : 0;
}

QString TElemItemWindow::GetGlazingModelName() const
{
    return Model() && m_glazingInherited ? Model()->Name() : QString();
}

double TElemItemWindow::GetG() const
{
    const TGlazing* glazing = GetGlazing();
    if (!glazing)
        return 0;
    const int family = ItemNormFamily(this);
    // The what-if glazing reaches the same windows as the what-if glass U:
    // those of a heated zone whose surface faces the outside.
    const TGlazingVariation* v = ParentAgainst() == 0 ? ItemGlazingVariation(this) : nullptr;
    if (v && v->G != 0 && v->GNormal != 0)
        return family == 1 || family == 2 ? v->G : 0.9 * v->GNormal;
    if (family == 0)
        return glazing->Gp != 0 ? 0.9 * glazing->Gp : glazing->Gg;
    return glazing->Gg;
}

double TElemItemWindow::GetLightTransmission() const
{
    const TGlazing* g = GetGlazing();
    // A model or a window without glazing reports full light transmission, 1.
    return IsModel() || !g ? 1 : g->TLum;
}

// ---- Frame, edge and areas --------------------------------------------------------------

double TElemItemWindow::GetFrameFraction() const
{
    double fraction = 0;
    double edge = 0;
    return StandardSpacer(GetTypeIntercalaire(), fraction, edge) ? fraction : GetFrm_Fraction();
}

double TElemItemWindow::GetEdgeLength() const
{
    double fraction = 0;
    double edge = 0;
    if (StandardSpacer(GetTypeIntercalaire(), fraction, edge))
        return GetArea_B() * edge * GetNbObjects();
    // With spacer type 0, the entered Length is per window and is multiplied by the count.
    return GetLength() * GetNbObjects();
}

double TElemItemWindow::GetOpeningArea() const { return GetArea_B() * GetNbObjects(); }

double TElemItemWindow::GetTotalArea() const
{
    // ItemArea is not const, hence the cast.
    return const_cast<TElemItemWindow*>(this)->ItemArea() * GetNbObjects();
}

// ---- Transmission -----------------------------------------------------------------------

double TElemItemWindow::CorrectedGlassU(double u) const
{
    // Only for a surface that does not face the outside, and only for 0 < u < 5.88. Example: u 1.0
    // becomes 1 / (1 − 0.04 + 0.10) = 1/1.06 ≈ 0.943. Values outside that range pass unchanged.
    if (ParentAgainst() != 0 && u > 0 && u < 1 / (kRsi + kRse))
        return 1 / (1 / u - kRse + kRc);
    return u;
}

double TElemItemWindow::UsedU()
{
    if (IsModel())
        return 0;
    const TGlazingVariation* v = ParentAgainst() == 0 ? ItemGlazingVariation(this) : nullptr;
    // A variation U of 0 means unchanged, so the glazing's own U is used.
    if (v && v->U != 0)
        return v->U;
    return GetGlazingU();
}

double TElemItemWindow::HeatTransferCoefficient()
{
    // −1 marks an empty cache. Example: total area 2 m2, frame fraction 0.3, frame U 1.9, glass U
    // 1.1, a 5 m edge with psi 0.07 gives 2 × (0.57 + 0.77) + 0.35 = 3.03 W/K.
    if (CachedH() == -1) {
        const double a = GetTotalArea();
        double h = 0;
        // A window with no positive total area caches 0, not −1, so the sum is not redone.
        if (a > 0) {
            const double f = GetFrameFraction();
            const double u = CorrectedGlassU(UsedU());
            h = a * (GetFrm_U_Value() * f + u * (1 - f)) + GetEdgeLength() * GetU_Value_Lin();
        }
        SetCachedH(h);
    }
    return CachedH();
}

double TElemItemWindow::HPerArea()
{
    const double a = GetTotalArea();
    // Returns 0 for a window with no area instead of dividing by zero.
    return a > 0 ? HeatTransferCoefficient() / a : 0;
}

double TElemItemWindow::ItemU()
{
    const double a = GetTotalArea();
    // Unlike HeatTransferCoefficient, this uses the glazing's own U, never the what-if U, and
    // gives 0 without a glazing.
    if (!GetGlazing() || a <= 0)
        return 0;
    const double f = GetFrameFraction();
    const double ug = CorrectedGlassU(GetGlazingU());
    // The edge term is spread over the total area so the result is a U per m2 of window.
    return GetFrm_U_Value() * f + ug * (1 - f) + GetEdgeLength() * GetU_Value_Lin() / a;
}

double TElemItemWindow::GetUwWithoutEdge()
{
    const double f = GetFrameFraction();
    return GetFrm_U_Value() * f + CorrectedGlassU(UsedU()) * (1 - f);
}

double TElemItemWindow::ReductionFactor(int month)
{
    if (IsModel())
        return 0;
    TElement* parent = Parent();
    // A window takes its surface's reduction factor; without a parent there is no loss.
    return parent ? parent->ReductionFactor(month) : 0;
}

double TElemItemWindow::MonthlyLoss(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    // The loss counts towards heated zones only (the balance asks no other).
    TElemEnveloppe* surface = ItemSurface(this);
    // A window whose parent is not an envelope surface adds no loss either.
    if (!surface || !ItemIsOfKind(zone, eltElemZoneHeated))
        return 0;
    const int family = ItemNormFamily(this);
    double ti = surface->GetZoneTemperature(month, zone);
    double te = surface->GetAdjacentTemperature(month, zone);
    const double b = ReductionFactor(month);
    double dH = 0;
    if (GetHeating_Elem() != 0) {
        // Family 0: the side the element heats is raised to the mean of Heat_Max_Temp and that
        // side. Example: 45 °C with ti 20 °C gives 32.5 °C.
        if (family == 0) {
            if (IsWithin(zone))
                ti = (GetHeat_Max_Temp() + ti) / 2;
            else
                te = (GetHeat_Max_Temp() + te) / 2;
        } else if (family == 1 || family == 2) {
            // As for the particular surface: the element adds a conductance
            // only while its transmission to the inside exceeds the window's
            // own (U per area, and b x U per area); otherwise the extra
            // conductance would be negative or infinite, and it adds nothing.
            const double hu = b * HPerArea();
            const double uInt = GetU_Value_ElemInt();
            const double rInt = uInt != 0 ? 1 / uInt : 0;
            if (hu > 0 && HPerArea() < uInt && 1 / hu - rInt > 0)
                dH = GetElemHtg_RelPWr() * rInt / (1 / hu - rInt);
        }
    }
    // W/K × K × days × 0.0864 gives MJ for the month.
    return (b * HeatTransferCoefficient() + dH) * (ti - te) * MonthDayCount(month) * kMJPerWattDay;
}

// ---- Shading and gains ------------------------------------------------------------------

double TElemItemWindow::ComputeGeometricShading() const
{
    return ItemGeometricShading(this, ItemShadingGeometryOf(*this));
}

double TElemItemWindow::ShadingLoss(int month)
{
    // Every month asks, several times: a fraction that does not depend on the
    // month is worked out once while nothing a calculation reads changes.
    const quint64 stamp = CalculationInputsStamp();
    // A full pass always recomputes. Otherwise a stamp that has not moved returns the kept
    // fraction whatever month is asked.
    if (m_keptShadingStamp == stamp && !InFullPass())
        return m_keptShading;
    const double shading =
        ItemShadingLoss(this, month, ItemShadingInputsInUse(*this), KeptShadingGeometry());
    // Mobile shading changes with the month and a model always gives 0, so neither is kept.
    if (!IsModel() && GetShading() != shMobile) {
        m_keptShading = shading;
        m_keptShadingStamp = stamp;
    }
    return shading;
}

const TItemShadingGeometry& TElemItemWindow::KeptShadingGeometry()
{
    const TCalculationState now = TCalculationState::Now(*this);
    // Kept while no full pass runs and the entered inputs stay the same, even though drawn values
    // change between uncertainty runs.
    if (m_hasKeptGeometry && !now.FullPass && m_keptGeometryState.SameEnteredInputs(now))
        return m_keptGeometry;
    const quint64 reads = UncertainReadCount();
    m_keptGeometry = ItemShadingGeometryOf(*this);
    // Kept only if reading drew no uncertain value and the calculation state did not move during
    // the reading; otherwise the next call reads again.
    m_hasKeptGeometry = UncertainReadCount() == reads && TCalculationState::Now() == now;
    m_keptGeometryState = now;
    return m_keptGeometry;
}

double TElemItemWindow::GetMeanShadingFactor() { return ItemMeanShadingLoss(this); }

bool TElemItemWindow::SunspaceFactors(int month, double& e, double& f, double& g, double& c)
{
    // By the surface's adjacency: the outside (e 1), a surface behind a
    // sunspace or double-skin facade (the means of that space's windows),
    // anything else (no gain).
    e = 0;
    f = g = c = 1;
    const int against = ParentAgainstForGains();
    if (against == 0) {
        e = 1;
        // A surface facing the outside gets the full gain with no sunspace glass in front of it.
        f = g = c = 0;
    } else if (TElemEnveloppe* surface = ItemSurface(this);
               against == 3 && surface
               && (ItemIsOfKind(surface->Link(), eltElemZoneSerre)
                   || ItemIsOfKind(surface->Link(), eltElemZoneDblSkin))) {
        e = surface->GetSunspaceG();
        f = surface->GetSunspaceShading(month);
        g = surface->GetSunspaceFrameFraction();
        c = surface->GetSunspaceCurtainFraction();
    }
    // Any other adjacency leaves e at 0, and callers then return no gain.
    return e != 0;
}

double TElemItemWindow::GainThroughGlass(int month, double e, double f, double g, double c,
                                         double radiation)
{
    // Every factor but the radiation, which comes last in the product.
    const auto factors = [&] {
        // The outer glass factors (e, f, g, c) multiply the window's own shading, area, frame,
        // curtain and g.
        return e * (1 - ShadingLoss(month)) * GetTotalArea() * (1 - f) * (1 - GetFrameFraction())
               * (1 - g) * (1 - GetCrtn_Fraction()) * (1 - c) * GetG();
    };
    // Facing the outside, with a shaded fraction that is the same every
    // month, they are the same every month: worked out once while nothing
    // changes.
    if (e == 1 && f == 0 && g == 0 && c == 0) {
        const TCalculationState now = TCalculationState::Now(*this);
        if (m_keptGlassFactor.Holds(now))
            return m_keptGlassFactor.Value * radiation;
        const double factor = factors();
        // As in ShadingLoss, mobile shading and models are not kept.
        if (!IsModel() && GetShading() != shMobile)
            m_keptGlassFactor.Keep(now, factor);
        return factor * radiation;
    }
    return factors() * radiation;
}

bool TElemItemWindow::KeptGlassFactor(double& factor) const
{
    if (!m_keptGlassFactor.Holds(TCalculationState::Now(*this)))
        return false;
    factor = m_keptGlassFactor.Value;
    return true;
}

double TElemItemWindow::MonthlyTransparentGain(int month)
{
    if (IsModel())
        return 0;
    double e, f, g, c;
    if (!SunspaceFactors(month, e, f, g, c))
        return 0;
    return GainThroughGlass(month, e, f, g, c, ItemPlaneRadiation(this, month));
}

double TElemItemWindow::MonthlySolarGain(int month)
{
    return IsModel() ? 0 : MonthlyTransparentGain(month);
}

double TElemItemWindow::GetDesignSolarGain(double north, double east, double west, double south,
                                           double horizontal)
{
    if (IsModel())
        return 0;
    double e, f, g, c;
    // The design gain uses month 1 for the sunspace factors and the shaded fraction.
    if (!SunspaceFactors(1, e, f, g, c))
        return 0;
    const double radiation = RadiationOnPlane(ParentOrientation(), ParentIncline(), horizontal,
                                              west, south, north, east);
    return GainThroughGlass(1, e, f, g, c, radiation);
}

// ---- Element interface ------------------------------------------------------------------

void TElemItemWindow::InitData(bool inherit)
{
    TElemItem::InitData(inherit);
    m_glazing = nullptr;
    // A data reset can start inherited; a new instance always starts with its own, empty glazing.
    m_glazingInherited = inherit;
}

void TElemItemWindow::InitInstance(TElement* parent)
{
    TElemItem::InitInstance(parent);
    m_glazing = nullptr;
    m_glazingInherited = false;
}

bool TElemItemWindow::ReadLegacyProperty(const QString& key, const QString& value)
{
    if (TElemItem::ReadLegacyProperty(key, value))
        return true;
    // The key is compared in lower-case ASCII, so any capitalisation of glz_type is accepted.
    if (LowerAscii(key) != QLatin1String("glz_type"))
        return false;
    ReadItemGlazingText(value, m_glazing, m_glazingInherited);
    // A glazing that the library does not hold is replaced by the standard
    // one: the window then calculates with other values, which the user
    // must know; the file's name is kept for the next save. A mark the file
    // carried gives way to what this reading finds.
    DropImportChecks(ikGlazingNotHeld);
    m_glazingAsked.clear();
    const QString id = TrimBlanks(value);
    // This checks the library directly, not the default fallback. Inherited, empty or found texts
    // are not marked.
    if (!m_glazingInherited && !id.isEmpty() && g_glazings && !g_glazings->FindGlazing(id)) {
        m_glazingAsked = id;
        AddImportCheck({QLatin1String(ikGlazingNotHeld), id,
                        m_glazing ? m_glazing->GetName(g_glazings->CurrentLanguage()) : QString()});
    }
    return true;
}

bool TElemItemWindow::PutInPlaceOnRead(const QString& key, const TBlockReader& file)
{
    // Only a remembered missing name needs the warning; everything else is left to the base class.
    if (LowerAscii(key) != QLatin1String("glz_type") || m_glazingAsked.isEmpty())
        return TElemItem::PutInPlaceOnRead(key, file);
    if (TCoreServices* core = Core()) {
        const QString used = m_glazing && g_glazings ? m_glazing->GetName(g_glazings->CurrentLanguage()) : QString();
        // The wording depends on whether the default glazing stood in (its name is non-empty) or
        // the window was left without any glazing.
        const QString text =
            used.isEmpty()
                ? core->Translate(QStringLiteral("UnknownWindowGlazingNone"),
                                  QStringLiteral(u"Fenêtre «\u00a0%1\u00a0»\u00a0: le vitrage «\u00a0%2\u00a0» n'est ni "
                                                 u"dans la bibliothèque ni dans le projet\u00a0; la fenêtre n'a pas de "
                                                 u"vitrage et le projet garde ce nom"))
                : core->Translate(QStringLiteral("UnknownWindowGlazingUsed"),
                                  QStringLiteral(u"Fenêtre «\u00a0%1\u00a0»\u00a0: le vitrage «\u00a0%2\u00a0» n'est ni "
                                                 u"dans la bibliothèque ni dans le projet\u00a0; le calcul prend le "
                                                 u"vitrage standard «\u00a0%3\u00a0» et le projet garde ce nom"));
        core->AddWarning(text.arg(Name(), m_glazingAsked, used) + file.Where());
    }
    return true;
}

void TElemItemWindow::WriteHeader(const QString& indent, TBlockWriter& file)
{
    TElemItem::WriteHeader(indent, file);
    // The name the file gave for a glazing the library lacks stays until the
    // user chooses one.
    const QString text = m_glazingAsked.isEmpty() ? ItemGlazingText(m_glazing, m_glazingInherited) : m_glazingAsked;
    if (!text.isEmpty())
        WriteKeyValue(file, QStringLiteral("glz_type"), indent, text);
}

void TElemItemWindow::CopyPropertiesTo(TElement* destination) const
{
    TElemItem::CopyPropertiesTo(destination);
    // After the base class's properties, the range from the end of the base up to this class's end
    // is copied.
    CopyPropertyRange(destination, TElemItem::kPropEnd, kPropEnd);
}

void TElemItemWindow::CopyDataTo(TElement* destination) const
{
    TElemItem::CopyDataTo(destination);
    // The destination gets the resolved glazing as its own, so it no longer depends on this
    // window's model.
    if (auto* window = dynamic_cast<TElemItemWindow*>(destination)) {
        TGlazing* glazing = GetGlazing();
        window->m_glazing = glazing;
        window->m_glazingInherited = false;
        // A copy names the glazing the library lacks as its original does.
        const auto* named = m_glazingInherited ? dynamic_cast<const TElemItemWindow*>(Model()) : this;
        window->DropImportChecks(ikGlazingNotHeld);
        window->m_glazingAsked = named ? named->m_glazingAsked : QString();
        if (!window->m_glazingAsked.isEmpty())
            window->AddImportCheck({QLatin1String(ikGlazingNotHeld), window->m_glazingAsked,
                                    glazing && g_glazings ? glazing->GetName(g_glazings->CurrentLanguage()) : QString()});
    }
}

QString TElemItemWindow::EditorFormClass() const { return QStringLiteral("TfmItemWindow"); }

QString TElemItemWindow::DefaultName() const
{
    return TranslateText(QStringLiteral("itemWindow"), QStringLiteral(u"Fenêtre"));
}

int TElemItemWindow::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    // An invalid type gives −1, so no family-specific check applies.
    const int family = calcType >= 0 && calcType < NormTypeCount ? NormFamilies[calcType] : -1;
    const bool heating = GetHeating_Elem() != 0;
    const int spacer = GetTypeIntercalaire();
    const QString edgeText =
        QStringLiteral("Pont thermique semi-rempli (manque la longueur ou le coefficient) dans %s");
    // Each check that returns true stops at once with 1. Otherwise the result is 1 only when some
    // check set failed.
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;

    if (CheckMessage(!GetGlazing(), failed, errors, QStringLiteral("FGlazing"),
                     QStringLiteral("Vitrage pas choisit dans %s")))
        return 1;
    if (CheckFigureLimit(*this, heating && family == 0 && GetHeat_Max_Temp() <= 0, QStringLiteral("Heat_Max_Temp"),
                         GetHeat_Max_Temp(), 0, false, failed, errors))
        return 1;
    if (CheckMessage(heating && (family == 1 || family == 2)
                         && ((GetU_Value_ElemInt() > 0) != (GetElemHtg_RelPWr() > 0)),
                     failed, errors, QStringLiteral("StdU_Value_Elemint"),
                     QStringLiteral(u"Gradient ou transmission de chaleur semi-rempli dans %s")))
        return 1;
    if (CheckMessage(family == 3 && (GetSBEMWindShadSys() < 0 || GetSBEMWindShadSys() > 2), failed,
                     errors, QStringLiteral("SBEMWindShadSys"),
                     QStringLiteral(u"Le système d'ombrage n'est pas choisit dans %s")))
        return 1;
    if (CheckFigureLimit(*this, GetNbObjects() < 1, QStringLiteral("NbObjects"), GetNbObjects(), 1, true, failed,
                         errors))
        return 1;
    if (CheckFigureLimit(*this, GetArea_B() <= 0, QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    // With a standard spacer the edge length is derived, so only a missing psi is checked here.
    if (CheckMessage(GetEdgeLength() != 0 && GetU_Value_Lin() == 0 && spacer != 0, failed, errors,
                     QStringLiteral("StdLength1"), edgeText))
        return 1;
    // An edge length below 0 is named with its value; one without its psi
    // is half an entry.
    if (CheckFigureLimit(*this, spacer == 0 && GetLength() < 0, QStringLiteral("Length"), GetLength(), 0, true, failed,
                         errors))
        return 1;
    if (CheckMessage(GetLength() > 0 && GetU_Value_Lin() == 0 && spacer == 0, failed, errors,
                     QStringLiteral("StdLength1"), edgeText))
        return 1;
    // A psi without an edge length is half an entry; the psi a new window
    // starts with is no entry of the user (its edge bridge is simply not
    // counted until a length is given).
    const double psi = GetU_Value_Lin();
    // The default psi, 0.07, without a length is not reported; any other psi without a length is.
    if (CheckMessage(GetLength() == 0 && psi != 0 && psi != kDefaultEdgePsi && spacer == 0, failed,
                     errors, QStringLiteral("StdLength1"), edgeText))
        return 1;
    if (CheckFigureLimit(*this, GetFrameFraction() < 0, QStringLiteral("Frm_Fraction"), GetFrm_Fraction(), 0, true,
                         failed, errors)
        || CheckFiguresNotNegative(*this, {"Frm_U_Value", "Crtn_Fraction"}, failed, errors)
        || CheckItemShading(*this, GetShading(), failed, errors)
        || (heating && (family == nfCEN || family == nfItaly)
            && CheckFiguresNotNegative(*this, {"U_Value_ElemInt", "ElemHtg_RelPWr"}, failed, errors))
        || (family == nfSBEM && CheckFiguresNotNegative(*this, {"SBEMWindowRatio"}, failed, errors)))
        return 1;
    if (CheckMessage(GetFrameFraction() == 0 && GetFrm_U_Value() != 0, failed, errors,
                     QStringLiteral("StdFraction"), QStringLiteral("Fraction de cadre dans %s")))
        return 1;
    // Mobile shading in an unheated zone is raised as a question.
    if (CheckMessage(ItemIsOfKind(Zone(), eltElemZoneOther) && GetShading() == shMobile, failed, errors,
                     QStringLiteral("ShadingZoneOther"), QStringLiteral("Ombrage dans %s\u00a0?")))
        return 1;
    return failed ? 1 : 0;
}

double TElemItemWindow::ItalianGlassULimit()
{
    const TMeteo* meteo = BuildingMeteo(this);
    const int region = ItalianClimaticZoneIndex(meteo ? meteo->ClimaticRegion : QString(), 0);
    return ::ItalianGlassULimit(region, ItalianBeforeLimitDate(), GetGlazingU());
}

void TElemItemWindow::CollectGlazingNames(QStringList& list, bool activeOnly)
{
    if (const TGlazing* g = GetGlazing())
        if (!list.contains(g->uqID, Qt::CaseInsensitive))
            list.append(g->uqID);
    TElemItem::CollectGlazingNames(list, activeOnly);
}

QString TElemItemWindow::SIACode()
{
    TElement* parent = Parent();
    if (!parent)
        return QString();
    // Category 1 gives D1 or D3, category 2 gives D2 or D4, and any other gives an empty code. The
    // first code of each pair is used when there is no heating element and the parent is a wall or
    // roof.
    const int c = parent->AdjacencyCategory();
    const bool plain = GetHeating_Elem() == 0
                       && (ItemIsOfKind(parent, eltElemEnvWalls) || ItemIsOfKind(parent, eltElemEnvRoof));
    switch (c) {
    case 1: return plain ? QStringLiteral("D1") : QStringLiteral("D3");
    case 2: return plain ? QStringLiteral("D2") : QStringLiteral("D4");
    default: return QString();
    }
}

void TElemItemWindow::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // Object 15 is the window. The count goes out as MULTIPLIER and AREA is the area of one
    // window.
    writer.BeginObject(15, this, QString());
    writer.WriteInt(QStringLiteral("MULTIPLIER"), GetNbObjects());
    writer.WriteFloat(QStringLiteral("AREA"), GetArea_B());
    writer.WriteFloat(QStringLiteral("DEV-PROJ-RATIO"), GetSBEMWindowRatio());
    const int system = GetSBEMWindShadSys();
    writer.WriteString(QStringLiteral("SHADING-SYSTEM"),
                       system >= 0 && system <= 2 ? QString::fromLatin1(SBEMShadingSystemNames[system])
                                                  : QString(),
                       false);
    // SBEM receives the complement of the mean shaded fraction: 0.145 shaded gives 0.855.
    writer.WriteFloat(QStringLiteral("SHADING-FACTOR"), 1 - GetMeanShadingFactor());
    QString glass;
    writer.AddGlass(this, GetGlazingModelName(), glass, GetUwWithoutEdge(), GetG(),
                    GetLightTransmission());
    writer.WriteString(QStringLiteral("GLASS"), glass, true);
    if (IsChosen(*this, piSBEMDisplayWindow))
        writer.WriteBool(QStringLiteral("DISP-WIND"), true);
    writer.EndObject();

    const double edge = GetEdgeLength();
    // The edge bridge goes out as a separate object 16 only when both psi and edge length are
    // non-zero. Its multiplier is 1 because GetEdgeLength already includes NbObjects.
    if (GetU_Value_Lin() != 0 && edge != 0) {
        writer.BeginObject(16, this, QStringLiteral("TM"));
        writer.WriteFloat(QStringLiteral("PSI"), GetU_Value_Lin());
        writer.WriteFloat(QStringLiteral("L"), edge);
        writer.WriteInt(QStringLiteral("MULTIPLIER"), 1);
        writer.EndObject();
    }
}
