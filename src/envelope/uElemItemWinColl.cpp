// The window collector: glazings, transmission of the double window, shading,
// the collector gain and the checks.
#include "uElemItemWinColl.h"

#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uElemEnveloppe.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"

#include "libraries/uGlazings.h"
#include "zones/uElemZone.h"
#include "uPropertyCaption.h"

#include <algorithm>
#include <cmath>

HV_DEFINE_ELEMENT_CLASS(TElemItemWinColl, TElemItem)
HV_DEFINE_PROPERTIES(TElemItemWinColl, TElemItem, TELEMITEMWINCOLL_PROPS)

namespace {

// 86400 s per day x 1e-6 MJ per J turns a W·day into MJ.
constexpr double kMJPerWattDay = 0.0864;
// Radiation of full collector operation [W/m2] and the weight constant of the
// collector operation in a month [m2/MJ].
constexpr double kImax = 1000;
// In the gain, p grows as 1 - exp(-0.0057 x radiation). Example: a radiation of 300 gives 1 -
// exp(-1.71), about 0.819.
constexpr double kOperationWeight = 0.0057;

// g of a collector glazing: Gg under EN 13790 and Italy, else 0.9 Gp.
double CollectorG(const TGlazing* glazing, int family)
{
    // A missing glazing yields g = 0, so the gain through that window disappears.
    if (!glazing)
        return 0;
    // Example: outside families 1 and 2, a glazing with Gp 0.6 gives 0.54.
    return family == 1 || family == 2 ? glazing->Gg : 0.9 * glazing->Gp;
}

} // namespace

// ---- Glazings ---------------------------------------------------------------------------

void TElemItemWinColl::SetGlazing(TGlazing* glazing, bool inherit, bool setModified, bool notify)
{
    // Both setters go through the shared item helper, which updates the pointer and its inherit
    // flag as a pair.
    SetItemGlazing(this, m_glazing, m_glazingInherited, glazing, inherit, setModified, notify);
}

void TElemItemWinColl::SetGlazing2(TGlazing* glazing, bool inherit, bool setModified, bool notify)
{
    SetItemGlazing(this, m_glazing2, m_glazing2Inherited, glazing, inherit, setModified, notify);
}

TGlazing* TElemItemWinColl::GetGlazing() const
{
    // When the glazing is inherited, the pointer is read straight from the model's own field.
    // Inheritance is therefore resolved only one level deep, and a missing model or one of another
    // class gives nullptr.
    if (!m_glazingInherited)
        return m_glazing;
    const auto* model = dynamic_cast<const TElemItemWinColl*>(Model());
    return model ? model->m_glazing : nullptr;
}

TGlazing* TElemItemWinColl::GetGlazing2() const
{
    if (!m_glazing2Inherited)
        return m_glazing2;
    const auto* model = dynamic_cast<const TElemItemWinColl*>(Model());
    return model ? model->m_glazing2 : nullptr;
}

double TElemItemWinColl::GetGlazingGg() const
{
    const TGlazing* g = GetGlazing();
    return g ? g->Gg : 0;
}

// The norm family is read from the item on each call, so g follows the current calculation
// context.
double TElemItemWinColl::GetGlazingG() const { return CollectorG(GetGlazing(), ItemNormFamily(this)); }

double TElemItemWinColl::GetGlazing2G() const
{
    return CollectorG(GetGlazing2(), ItemNormFamily(this));
}

// ---- Transmission -----------------------------------------------------------------------

double TElemItemWinColl::ItemU()
{
    // Surface resistances of the glazing values and the resistance of the
    // air gap [m2 K/W].
    constexpr double rse = 0.045;
    // Glazing values that lie between 0 and 1/(rse + rsi), about 5.8, are corrected. Each glazing
    // has a surface resistance replaced by the gap resistance rc.
    constexpr double rsi = 0.1275;
    constexpr double rc = 0.1;
    constexpr double limit = 1 / (rse + rsi);
    const TGlazing* inner = GetGlazing();
    const TGlazing* outer = GetGlazing2();
    const double a = GetArea_B();
    if (!inner || !outer || a <= 0)
        return 0;
    double u1 = inner->U;
    if (u1 > 0 && u1 < limit)
        u1 = 1 / (1 / u1 - rse + rc);
    double u2 = outer->U;
    if (u2 > 0 && u2 < limit)
        u2 = ParentAgainst() == 0 ? 1 / (1 / u2 - rsi + rc) : 1 / (1 / u2 - rsi - rse + 2 * rc);
    // Per-area U of each window: frame and glass are weighted by the frame fraction, and the edge
    // bridge is spread over Area_B.
    const double uw1 = GetFrm_U_Value() * GetFrm_Fraction() + u1 * (1 - GetFrm_Fraction())
                       + GetLength() * GetU_Value_Lin() / a;
    const double uw2 = GetFrm_U_Value2() * GetFrm_Fraction2() + u2 * (1 - GetFrm_Fraction2())
                       + GetLength2() * GetU_Value_Lin2() / a;
    // Two resistances in series. Example: uw1 1.5 and uw2 3 give 4.5 / 4.5 = 1.0. If either value
    // is not positive, the result is 0.
    return uw1 > 0 && uw2 > 0 ? uw1 * uw2 / (uw1 + uw2) : 0;
}

double TElemItemWinColl::HeatTransferCoefficient()
{
    // These resistances differ from those in ItemU, so this H and ItemU x area need not agree.
    constexpr double rse = 0.04;
    constexpr double rsi = 0.13;
    constexpr double rc = 0.1;
    constexpr double limit = 1 / (rsi + rse);
    const TGlazing* inner = GetGlazing();
    const TGlazing* outer = GetGlazing2();
    if (IsModel() || !inner || !outer)
        return 0;
    double u1 = inner->U;
    if (u1 > 0 && u1 < limit)
        u1 = 1 / (1 / u1 - rse + rc);
    double u2 = outer->U;
    if (u2 > 0 && u2 < limit)
        u2 = ParentAgainst() == 1 ? 1 / (1 / u2 - rsi + rc) : 1 / (1 / u2 - rsi - rse + 2 * rc);
    const double uw1 = (1 - GetFrm_Fraction()) * u1 + GetFrm_Fraction() * GetFrm_U_Value();
    const double uw2 = (1 - GetFrm_Fraction2()) * u2 + GetFrm_Fraction2() * GetFrm_U_Value2();
    const double a = ItemArea();
    // Each window's W/K combines glass and frame over ItemArea plus its own edge bridge. The two
    // are then joined through SeriesConductance.
    return SeriesConductance(a * uw1 + GetLength() * GetU_Value_Lin(),
                             a * uw2 + GetLength2() * GetU_Value_Lin2());
}

double TElemItemWinColl::HPerArea()
{
    const double a = ItemArea();
    // Without a positive area this returns 0.
    return a > 0 ? HeatTransferCoefficient() / a : 0;
}

double TElemItemWinColl::ReductionFactor(int month)
{
    if (IsModel())
        return 0;
    TElement* parent = Parent();
    // The factor comes straight from the parent element, not from ItemSurface as it does for
    // bridges.
    return parent ? parent->ReductionFactor(month) : 0;
}

double TElemItemWinColl::MonthlyLoss(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    // The loss counts towards heated zones only (the balance asks no other).
    TElemEnveloppe* surface = ItemSurface(this);
    if (!surface || !ItemIsOfKind(zone, eltElemZoneHeated))
        return 0;
    const double ti = surface->GetZoneTemperature(month, zone);
    const double te = surface->GetAdjacentTemperature(month, zone);
    // Example: b 1, H 2 W/K, Ti 20, Te 0 over 30 days give 2 x 20 x 30 x 0.0864 = 103.68 MJ.
    return ReductionFactor(month) * HeatTransferCoefficient() * (ti - te) * MonthDayCount(month)
           * kMJPerWattDay;
}

// ---- Shading and gains ------------------------------------------------------------------

double TElemItemWinColl::ComputeGeometricShading() const
{
    // The geometry is built from the collector's own Shd_ properties and passed to the shared item
    // helper.
    return ItemGeometricShading(this, ItemShadingGeometryOf(*this));
}

double TElemItemWinColl::ShadingLoss(int month)
{
    return ItemShadingLoss(this, month, ItemShadingInputsOf(*this), ItemShadingGeometryOf(*this));
}

double TElemItemWinColl::GetMeanShadingFactor() { return ItemMeanShadingLoss(this); }

double TElemItemWinColl::GainForRadiation(int month, double radiation)
{
    // Temperatures across the surface, seen from the collector's own zone
    // (an unheated zone answers its own temperature).
    double ti = 0;
    double te = 0;
    // ItemSideTemperatures fills ti and te by reference.
    ItemSideTemperatures(this, month, ti, te);
    const double dT = ti - te;
    const double a = ItemArea();

    // Statistics of the hours above the threshold: x the threshold as a
    // fraction of full operation, Qa the heat carried by the air, Qb the heat
    // through the frames.
    const double threshold = GetThreshold();
    // With a threshold at or above kImax, x stays 1 and qa and qb stay 0. The weight p is then 0,
    // so only the direct g term remains.
    double x = 1;
    double qa = 0;
    double qb = 0;
    if (threshold < kImax) {
        // A threshold of 0 or less is replaced by 1/kImax, which keeps 1/x finite. Example: a
        // threshold of 300 gives x = 0.3.
        x = threshold > 0 ? threshold / kImax : 1 / kImax;
        // The log term equals arcosh(1/x). Example: x 0.3 gives 1000 x 1.266 / 1.874, so s is
        // about 676.
        const double s = kImax * std::acos(x) / std::log(1 / x + std::sqrt(1 / (x * x) - 1));
        const TElemBuilding* building = ItemBuilding(this);
        // Without a building, the air heat capacity is taken at altitude 0.
        const double rc = AirHeatCapacity(building ? building->GetAltitude() : 0);
        const double airFlow = GetAir_Flow_E();
        const double d = a * (GetGlazingGg() + GetU_Value_2()) + rc * airFlow;
        const double absorbed = GetAbsorption() * GetGlazing2G() * (1 - GetFrm_Fraction2());
        // A denominator d of 0 or less gives heat 0 instead of dividing by it.
        const double heat = d > 0 ? (absorbed - GetFrm_U_Value2() * dT / s) / d : 0;
        qa = rc * heat * airFlow;
        qb = GetFrm_U_Value2() * dT / s + GetFrm_U_Value() * heat * a;
    }
    // Direct transmission through both glazings, reduced by the larger frame fraction and by the
    // curtain fraction. Example: g 0.7 and 0.54 with a frame of 0.3 give 0.2646.
    const double g = GetGlazingG() * GetGlazing2G()
                     * (1 - std::max(GetFrm_Fraction(), GetFrm_Fraction2())) * (1 - GetCrtn_Fraction());
    // Example: radiation 300 and x 0.3 give 0.819 x (1 - 0.09), about 0.745.
    const double p = threshold < kImax ? (1 - std::exp(-kOperationWeight * radiation)) * (1 - x * x) : 0;
    // The gain blends the direct g with the collected qa + qb, weighted by p. The result is then
    // scaled by the area, the unshaded share and the radiation.
    return a * (1 - ShadingLoss(month)) * ((1 - p) * g + p * (qa + qb)) * radiation;
}

double TElemItemWinColl::MonthlyTransparentGain(int month)
{
    if (IsModel())
        return 0;
    // The radiation on the collector's plane comes from the shared item helper for that month.
    return GainForRadiation(month, ItemPlaneRadiation(this, month));
}

double TElemItemWinColl::MonthlySolarGain(int month)
{
    // Both gain methods return the same figure for an instance.
    return IsModel() ? 0 : MonthlyTransparentGain(month);
}

double TElemItemWinColl::GetDesignSolarGain(double north, double east, double west, double south,
                                            double horizontal)
{
    if (IsModel())
        return 0;
    // RadiationOnPlane takes its arguments in the order horizontal, west, south, north, east,
    // which differs from this method's own parameter order.
    return GainForRadiation(1, RadiationOnPlane(ParentOrientation(), ParentIncline(), horizontal,
                                                west, south, north, east));
}

// ---- Element interface ------------------------------------------------------------------

void TElemItemWinColl::InitData(bool inherit)
{
    TElemItem::InitData(inherit);
    // Both pointers are cleared. With inherit true, the getters then read the model's glazings.
    m_glazing = nullptr;
    m_glazing2 = nullptr;
    m_glazingInherited = inherit;
    m_glazing2Inherited = inherit;
}

void TElemItemWinColl::InitInstance(TElement* parent)
{
    TElemItem::InitInstance(parent);
    // A new instance starts with its own empty glazings, not inherited ones.
    m_glazing = nullptr;
    m_glazing2 = nullptr;
    m_glazingInherited = false;
    m_glazing2Inherited = false;
}

bool TElemItemWinColl::ReadLegacyProperty(const QString& key, const QString& value)
{
    // The base class gets the first chance at the key. The key is lowercased before comparison, so
    // any letter case matches.
    if (TElemItem::ReadLegacyProperty(key, value))
        return true;
    const QString k = LowerAscii(key);
    if (k == QLatin1String("glz_type")) {
        ReadItemGlazingText(value, m_glazing, m_glazingInherited);
        return true;
    }
    if (k == QLatin1String("glz_type2")) {
        ReadItemGlazingText(value, m_glazing2, m_glazing2Inherited);
        return true;
    }
    // Unknown keys return false and are left to the caller.
    return false;
}

void TElemItemWinColl::WriteHeader(const QString& indent, TBlockWriter& file)
{
    TElemItem::WriteHeader(indent, file);
    const QString inner = ItemGlazingText(m_glazing, m_glazingInherited);
    // An empty glazing text means nothing is written, so the key is absent from the file.
    if (!inner.isEmpty())
        WriteKeyValue(file, QStringLiteral("glz_type"), indent, inner);
    const QString outer = ItemGlazingText(m_glazing2, m_glazing2Inherited);
    if (!outer.isEmpty())
        WriteKeyValue(file, QStringLiteral("glz_type2"), indent, outer);
}

void TElemItemWinColl::CopyPropertiesTo(TElement* destination) const
{
    TElemItem::CopyPropertiesTo(destination);
    // Copies the collector's own properties, from the end of the base range up to its own
    // kPropEnd.
    CopyPropertyRange(destination, TElemItem::kPropEnd, kPropEnd);
}

void TElemItemWinColl::CopyDataTo(TElement* destination) const
{
    TElemItem::CopyDataTo(destination);
    if (auto* collector = dynamic_cast<TElemItemWinColl*>(destination)) {
        // The getters resolve inherited glazings through the model before they are stored. The
        // copy therefore keeps working without that model.
        TGlazing* inner = GetGlazing();
        TGlazing* outer = GetGlazing2();
        collector->m_glazing = inner;
        collector->m_glazing2 = outer;
        collector->m_glazingInherited = false;
        collector->m_glazing2Inherited = false;
    }
}

QString TElemItemWinColl::EditorFormClass() const { return QStringLiteral("TfmItemWinColl"); }

QString TElemItemWinColl::DefaultName() const
{
    return TranslateText(QStringLiteral("ItemWinColl"), QStringLiteral(u"Collecteur fenêtre"));
}

bool TElemItemWinColl::CalculationReads(int index, int calcType) const
{
    // U_Value_2 is read only in the threshold branch of GainForRadiation, which uses the same test
    // against kImax with the same default of 300.
    if (index == piU_Value_2)
        return GetFloat(piThreshold, 300) < kImax;
    return TElemItem::CalculationReads(index, calcType);
}

int TElemItemWinColl::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    TCoreServices* core = Core();
    // Calculation type 6 is rejected outright. Without core services, the label in the message is
    // empty.
    if (CheckMessageFmt(calcType == 6, failed, errors, QStringLiteral("UnknownElementForNorm"),
                        QStringLiteral(u"La norme %s ne connait pas les éléments de type %s"),
                        {Variant(core ? core->CalcTypeLabel() : QString()), Variant(DefaultName())}))
        return 1;
    // Each group of checks returns 1 at its first failure, so later groups are not reported in the
    // same run.
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    if (CheckFigureLimit(*this, GetArea_B() <= 0, QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    if (CheckFigureLimit(*this, GetThreshold() <= 0, QStringLiteral("Threshold"), GetThreshold(), 0, false, failed,
                         errors))
        return 1;
    if (CheckFigureLimit(*this, GetAir_Flow_E() <= 0, QStringLiteral("Air_Flow_E"), GetAir_Flow_E(), 0, false, failed,
                         errors))
        return 1;
    if (CheckMessage(!GetGlazing(), failed, errors, QStringLiteral("StdGlazing1"),
                     QStringLiteral("Pas choisi de vitrage dans %s")))
        return 1;
    if (CheckMessage(!GetGlazing2(), failed, errors, QStringLiteral("StdGlazing1"),
                     QStringLiteral("Pas choisi de vitrage dans %s")))
        return 1;
    if (CheckFiguresNotNegative(*this,
                                {"Frm_Fraction", "Frm_U_Value", "Frm_Fraction2", "Frm_U_Value2", "Length", "Length2",
                                 "Crtn_Fraction"},
                                failed, errors)
        || CheckItemShading(*this, GetShading(), failed, errors))
        return 1;
    // A frame is half filled when exactly one of its fraction and its U is zero. Example: fraction
    // 0.3 with frame U 0 is reported.
    const bool frameHalf = ((GetFrm_Fraction() == 0) != (GetFrm_U_Value() == 0))
                           || ((GetFrm_Fraction2() == 0) != (GetFrm_U_Value2() == 0));
    if (CheckMessage(frameHalf, failed, errors, QStringLiteral("StdFrm_Fraction"),
                     QStringLiteral("U cadre ou Fraction de cadre non complet dans %s")))
        return 1;
    return failed ? 1 : 0;
}

void TElemItemWinColl::CollectGlazingNames(QStringList& list, bool activeOnly)
{
    // Null glazings are skipped, and IDs are deduplicated without regard to case. The base class
    // then adds its own glazings.
    for (const TGlazing* g : {GetGlazing(), GetGlazing2()})
        if (g && !list.contains(g->uqID, Qt::CaseInsensitive))
            list.append(g->uqID);
    TElemItem::CollectGlazingNames(list, activeOnly);
}

QString TElemItemWinColl::SIACode()
{
    TElement* parent = Parent();
    if (!parent)
        return QString();
    // Adjacency category 1 maps to B1 and category 2 to B2. Any other category, or a missing
    // parent, gives an empty code.
    switch (parent->AdjacencyCategory()) {
    case 1: return QStringLiteral("B1");
    case 2: return QStringLiteral("B2");
    default: return QString();
    }
}
