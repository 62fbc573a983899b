// Transparent-insulation wall.
#include "uElemItemIsolatedWall.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElementFile.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "zones/uElemZoneOther.h"
#include "uPropertyCaption.h"

HV_DEFINE_ELEMENT_CLASS(TElemItemIsolatedWall, TElemItem)
HV_DEFINE_PROPERTIES(TElemItemIsolatedWall, TElemItem, TELEMITEMISOLATEDWALL_PROPS)

using namespace itemterms;

namespace {

// Set only through SetIsolatedWallGlazingLibrary; while it is nullptr, ReadLegacyProperty finds no
// glazing for an identity and leaves the item's glazing unset.
const TGlazingList* g_glazings = nullptr;

// Surface resistances of the insulation's U [m2 K/W] and its cavity.
constexpr double kRse = 0.04;
constexpr double kRsi = 0.13;
// Resistance of the cavity behind the insulation; UsedU adds it back in the exterior branch after
// removing the insulation's two surface resistances.
constexpr double kCavity = 0.1;
// The editor's figures use other surface resistances.
constexpr double kRseShown = 0.045;
// Read only by ComputeCombinedU. There the sum kRseShown + kRsiShown = 0.1725 bounds the glazing U
// (about 5.80) below which the surface correction applies.
constexpr double kRsiShown = 0.1275;

} // namespace

void SetIsolatedWallGlazingLibrary(const TGlazingList* glazings) { g_glazings = glazings; }
const TGlazingList* IsolatedWallGlazingLibrary() { return g_glazings; }

TItemConstruction TElemItemIsolatedWall::Construction()
{
    // The three -1 slots mark construction properties this item does not have. TItemConstruction
    // reads a negative index as absent: GetCmValue gives 0, and GetConstructionModelName counts it
    // as inherited.
    static const TItemConstructionIndex index{
        piU_Element_calculated, piU_Value, -1, -1, -1,
        piU_Element_Type, piU_Element_Width, piVentilatedWall, piU_Element_HRInt,
        piU_Element_HRExt, piU_Element_TempInt, piU_Element_TempExt};
    return TItemConstruction(*this, index);
}

// ---- Glazing ---------------------------------------------------------------------

TGlazing* TElemItemIsolatedWall::GetGlazing() const
{
    // An inherited glazing is never stored on the item. It is read from the model on each call, so
    // changing the model's glazing changes every item that inherits it. Without a model of this
    // class the result is nullptr.
    if (!m_glazingInherited)
        return m_glazing;
    auto* model = dynamic_cast<const TElemItemIsolatedWall*>(Model());
    return model ? model->m_glazing : nullptr;
}

void TElemItemIsolatedWall::SetGlazing(TGlazing* glazing, bool inherit, bool setModified, bool notify)
{
    // Inheriting discards the given pointer so that GetGlazing reads the model. InputsChanged runs
    // before the modified flag and the notification, so observers see the new inputs.
    m_glazing = inherit ? nullptr : glazing;
    m_glazingInherited = inherit;
    InputsChanged();
    if (setModified)
        SetModified();
    if (notify)
        if (TCoreServices* core = Core())
            core->ElementValueChanged(this);
}

void TElemItemIsolatedWall::InitData(bool inherit)
{
    TElemItem::InitData(inherit);
    m_glazing = nullptr;
    // Follows the inherit argument, so an inheriting item keeps reading the model's glazing after
    // a data reset; InitInstance instead starts every new instance with its own empty glazing.
    m_glazingInherited = inherit;
}

void TElemItemIsolatedWall::InitInstance(TElement* parent)
{
    TElemItem::InitInstance(parent);
    m_glazing = nullptr;
    m_glazingInherited = false;
}

bool TElemItemIsolatedWall::ReadLegacyProperty(const QString& key, const QString& value)
{
    if (TElemItem::ReadLegacyProperty(key, value))
        return true;
    // Any other key returns false to the caller. "glz_type2" is always consumed, even when no
    // glazing is found for it.
    if (!SameTextAscii(key, QStringLiteral("glz_type2")))
        return false;
    m_glazing = nullptr;
    m_glazingInherited = false;
    // "." marks an inherited glazing, the same token that WriteHeader writes.
    if (value == QLatin1String(".")) {
        m_glazingInherited = true;
    } else if (g_glazings) {
        m_glazing = g_glazings->FindGlazing(value);
        // An identity the library does not hold falls back to the library glazing with identity
        // kStandInGlazingId. If that one is missing too, the glazing stays nullptr.
        if (!m_glazing)
            m_glazing = g_glazings->FindGlazing(QString::fromLatin1(kStandInGlazingId));
    }
    return true;
}

void TElemItemIsolatedWall::WriteHeader(const QString& indent, TBlockWriter& file)
{
    TElemItem::WriteHeader(indent, file);
    // With neither inheritance nor an own glazing, no key is written, and reading the file back
    // leaves the glazing unset.
    if (m_glazingInherited)
        WriteKeyValue(file, QStringLiteral("glz_type2"), indent, QStringLiteral("."));
    else if (m_glazing)
        WriteKeyValue(file, QStringLiteral("glz_type2"), indent, m_glazing->uqID);
}

void TElemItemIsolatedWall::CopyPropertiesTo(TElement* destination) const
{
    TElemItem::CopyPropertiesTo(destination);
    // Only a destination of this class takes this item's own property range, from
    // TElemItem::kPropEnd up to kPropEnd.
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemItem::kPropEnd, kPropEnd);
}

void TElemItemIsolatedWall::CopyDataTo(TElement* destination) const
{
    TElemItem::CopyDataTo(destination);
    // The effective glazing: an inherited one must survive a detach from the
    // model, a copy and a model made from the element.
    if (auto* dest = dynamic_cast<TElemItemIsolatedWall*>(destination)) {
        TGlazing* glazing = GetGlazing();
        dest->m_glazing = glazing;
        dest->m_glazingInherited = false;
    }
}

QString TElemItemIsolatedWall::EditorFormClass() const { return QStringLiteral("TfmItemIsolatedWall"); }

QString TElemItemIsolatedWall::DefaultName() const
{
    return TranslateText(QStringLiteral("IsolatedWall"), QStringLiteral(u"Mur à isolation transparente"));
}

int TElemItemIsolatedWall::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    // Under calc type 6 the condition passed is true, so the element is reported as unknown to
    // that norm and Check stops there.
    if (calcType == 6) {
        const TCoreServices* core = Core();
        if (CheckMessageFmt(true, failed, errors, QStringLiteral("UnknownElementForNorm"),
                            QStringLiteral(u"La norme %s ne connait pas les éléments de type %s"),
                            {Variant(core ? core->CalcTypeLabel() : QString()), Variant(DefaultName())}))
            return 1;
    }
    // The checks return 1 at the first one that reports. The order is area, glazing, non-negative
    // frame figures and shading, frame pair, thermal bridge, and finally the U of the absorbing
    // wall.
    if (CheckFigureLimit(*this, GetArea_B() <= 0, QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    if (CheckMessage(!GetGlazing(), failed, errors, QStringLiteral("StdGlazing2"),
                     QStringLiteral(u"Pas choisi de vitrage dans %s")))
        return 1;
    if (CheckFiguresNotNegative(*this, {"Frm_Fraction2", "Frm_U_Value2"}, failed, errors)
        || CheckItemShading(*this, GetShading(), failed, errors))
        return 1;
    // Frame fraction and frame U must be both filled or both empty.
    if (CheckMessage(HalfFilled(GetFrm_Fraction2(), GetFrm_U_Value2()), failed, errors,
                     QStringLiteral("StdFrm_Fraction2"),
                     QStringLiteral(u"U cadre ou Fraction de cadre non complet dans %s")))
        return 1;
    if (CheckBridge(*this, QStringLiteral("Length2"), GetLength2(), GetU_Value_Lin2(), failed, errors))
        return 1;
    if (Construction().CheckU(failed, errors))
        return 1;
    return failed ? 1 : 0;
}

void TElemItemIsolatedWall::AfterLoadTree(const TLoadContext& context)
{
    // The layer lists are repaired before the base's AfterLoadTree runs, so that step sees
    // consistent types and widths.
    Construction().RepairLayerInheritance();
    TElemItem::AfterLoadTree(context);
}

void TElemItemIsolatedWall::CollectGlazingNames(QStringList& list, bool activeOnly)
{
    if (const TGlazing* glazing = GetGlazing())
        if (!list.contains(glazing->uqID))
            list.append(glazing->uqID);
    TElemItem::CollectGlazingNames(list, activeOnly);
}

void TElemItemIsolatedWall::CollectMaterialNames(QStringList& list, bool activeOnly)
{
    Construction().CollectMaterialNames(list);
    TElemItem::CollectMaterialNames(list, activeOnly);
}

void TElemItemIsolatedWall::MigrateMaterialNames()
{
    Construction().MigrateMaterialNames();
    TElemItem::MigrateMaterialNames();
}

// ---- Conductance -----------------------------------------------------------------------

double TElemItemIsolatedWall::UsedU()
{
    const TGlazing* glazing = GetGlazing();
    // A model, or an item without glazing, contributes no U, and so no H.
    if (IsModel() || !glazing)
        return 0;
    const double ug = glazing->U;
    double u = ug;
    // Example with ug = 1 (below 1/0.17 ≈ 5.88): against exterior, u = 1/(1 − 0.17 + 0.1) ≈ 1.075;
    // otherwise u = 1/(1 − 0.13) ≈ 1.149. A ug of 0 or a very high ug is used as it is.
    if (ug > 0 && ug < 1 / (kRse + kRsi)) {
        if (ParentAgainst() == agExterior)
            u = 1 / (1 / ug - kRse - kRsi + kCavity);
        else
            u = 1 / (1 / ug - kRsi);
    }
    const double frame = GetFrm_Fraction2();
    // Area-weighted mix of the insulation and the frame. With the defaults (fraction 0.3, frame U
    // 1.9) and u = 1.075: 0.7 × 1.075 + 0.3 × 1.9 ≈ 1.32.
    return (1 - frame) * u + frame * GetFrm_U_Value2();
}

double TElemItemIsolatedWall::HeatTransferCoefficient()
{
    const TGlazing* glazing = GetGlazing();
    if (!glazing)
        return 0;
    const double area = ItemArea();
    // Two conductances go to SeriesConductance: area × UsedU plus the bridge term Length2 ×
    // U_Value_Lin2, and area × raw glazing U. Without glazing H is 0.
    return SeriesConductance(area * UsedU() + GetLength2() * GetU_Value_Lin2(), area * glazing->U);
}

double TElemItemIsolatedWall::HPerArea()
{
    const double area = ItemArea();
    // A zero or negative area gives 0 rather than a division by zero.
    return area > 0 ? HeatTransferCoefficient() / area : 0;
}

double TElemItemIsolatedWall::ReductionFactor(int month)
{
    if (IsModel())
        return 0;
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    return envelope ? envelope->ReductionFactor(month) : 1;
}

double TElemItemIsolatedWall::ComputeCombinedU(int mode)
{
    const TGlazing* glazing = GetGlazing();
    const double area = GetArea_B();
    if (!glazing || area <= 0)
        return 0;
    const double ug = glazing->U;
    double u = ug;
    // The branches here are not the same as in UsedU. Against exterior only kRsiShown is removed.
    // Otherwise both shown resistances are removed and the cavity is added.
    if (ug > 0 && ug < 1 / (kRseShown + kRsiShown)) {
        if (ParentAgainst() == agExterior)
            u = 1 / (1 / ug - kRsiShown);
        else
            u = 1 / (1 / ug - kRsiShown - kRseShown + kCavity);
    }
    const double frame = GetFrm_Fraction2();
    // The thermal bridge is spread over Area_B, the gross area, not ItemArea.
    const double uti = frame * GetFrm_U_Value2() + (1 - frame) * u + GetLength2() * GetU_Value_Lin2() / area;
    if (mode == 2)
        return uti;
    const double uw = GetUValue();
    // Inside-to-outside U is the series of the absorbing wall (uw) and uti. For example, uw = 1
    // and uti = 1.5 give 1.5/2.5 = 0.6. It is 0 when either value is not positive.
    return uw > 0 && uti > 0 ? uw * uti / (uw + uti) : 0;
}

// ---- Balance ----------------------------------------------------------------------------

double TElemItemIsolatedWall::MonthlyWallLoss(int month, TElement* zone)
{
    // Counts only under a walls surface; under any other surface the wall balance gets 0.
    return ParentSurfaceKind(*this) == eltElemEnvWalls ? MonthlyLoss(month, zone) : 0;
}

double TElemItemIsolatedWall::MonthlyLoss(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    if (!envelope || !ItemMeteo(*this))
        return 0;
    // The loss is SurfaceLoss with H weighted by the parent surface's reduction factor. There is
    // no heating-element or sky term here, unlike the particular surface.
    return SurfaceLoss(*envelope, month, zone, ReductionFactor(month) * HeatTransferCoefficient());
}

double TElemItemIsolatedWall::MonthlyTransparentGain(int month)
{
    const TGlazing* glazing = GetGlazing();
    if (IsModel() || !glazing || !ItemMeteo(*this))
        return 0;
    const double radiation = ParentPlaneRadiation(*this, month);
    const TElemBuilding* building = ItemBuilding(*this);
    const int family = building ? building->NormFamily() : nfSIA;
    // Under the SIA family the glazing's Gp is taken at 90 %; under every other family its Gg is
    // used. Without a building the SIA rule applies.
    const double g = family == nfSIA ? 0.9 * glazing->Gp : glazing->Gg;
    const double uWall = GetU_Value();
    // f is the part of the absorbed heat that goes to the zone, 1 − (H per area)/(absorbing wall
    // U). For example, H/A = 0.3 and U_Value = 1 give f = 0.7. f is 1 when U_Value is not
    // positive.
    const double f = uWall > 0 ? 1 - HPerArea() / uWall : 1;
    return g * f * (1 - ShadingLoss(month)) * ItemArea() * (1 - GetFrm_Fraction2()) * GetAbsorption()
           * radiation;
}

double TElemItemIsolatedWall::MonthlySolarGain(int month)
{
    return IsModel() ? 0 : MonthlyTransparentGain(month);
}

double TElemItemIsolatedWall::ShadingLoss(int month)
{
    if (IsModel())
        return 0;
    switch (GetShading()) {
    case 2: {
        const double fmin = GetShd_Factor_Min();
        const double fmax = GetShd_Factor_Max();
        TElemEnveloppe* envelope = ParentEnvelope(*this);
        // Without surface or station there is no temperature difference to
        // weigh the irradiance with.
        if (!envelope || !ItemMeteo(*this))
            return fmax;
        TElement* zone = Zone();
        double ti = 0;
        double te = 0;
        // A heated zone takes the surface's zone and adjacent temperatures. A TElemZoneOther takes
        // its own monthly temperature against the surface's adjacent temperature with no zone. Any
        // other zone gives fmax.
        if (IsOfKind(zone, eltElemZoneHeated)) {
            ti = envelope->GetZoneTemperature(month, zone);
            te = envelope->GetAdjacentTemperature(month, zone);
        } else if (auto* other = dynamic_cast<TElemZoneOther*>(zone)) {
            ti = other->GetTemperature(month);
            te = envelope->GetAdjacentTemperature(month, nullptr);
        } else {
            return fmax;
        }
        const double dT = ti - te;
        const double radiation = ParentPlaneRadiation(*this, month);
        // x is the irradiance per kelvin of inside-outside difference, per day, converted from MJ
        // by kMJPerWattDay. When dT ≤ 0, x is set to 999999, which selects fmax. x ≤ 4 gives fmin,
        // and 4 < x < 16 goes through Interpolate between fmin and fmax.
        const double x = dT > 0 ? radiation / dT / MonthDayCount(month) / kMJPerWattDay : 999999;
        if (x <= 4)
            return fmin;
        if (x < 16)
            return Interpolate(x, 4, 16, fmin, fmax);
        return fmax;
    }
    case 3:
        return ComputeGeometricShading();
    default:
        return GetShd_Factor();
    }
}

double TElemItemIsolatedWall::ComputeGeometricShading()
{
    const double latitude = StationLatitude();
    const double orientation = ParentOrientation();
    const double h = HorizonShadingFactor(latitude, orientation, GetShd_horizonAngle());
    const double o = OverhangShadingFactor(latitude, orientation, GetShd_WinHeight(), Getshd_DeltaH(),
                                           GetShd_OverhangLength());
    const double l = FinShadingFactor(latitude, orientation, GetShd_WinWidth(), GetShd_LFinLength(),
                                      GetShd_DeltaLFin());
    const double r = FinShadingFactor(latitude, orientation, GetShd_WinWidth(), GetShd_RFinLength(),
                                      GetShd_DeltaRFin());
    // Fins count as their mean, scaled by horizon and overhang. For example, h = 1, o = 0.9 and l
    // = r = 0.8 give 1 − 0.72 = 0.280.
    return RoundDecimals(1 - h * o * (l + r) / 2, 3);
}

double TElemItemIsolatedWall::GetMeanShadingFactor()
{
    double sum = 0;
    // Each month goes through ShadingLoss, so a model item averages to 0.
    for (int month = 1; month <= 12; ++month)
        sum += ShadingLoss(month);
    return sum / 12;
}

QString TElemItemIsolatedWall::SIACode()
{
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    if (!envelope)
        return QString();
    // Only adjacency categories 1 and 2 have a code, B1 or B2; every other category, or a missing
    // surface, gives an empty string.
    switch (envelope->AdjacencyCategory()) {
    case 1: return QStringLiteral("B1");
    case 2: return QStringLiteral("B2");
    default: return QString();
    }
}
