// Linear and point thermal bridges.
#include "uElemItemTherm.h"

#include "uElemEnveloppe.h"
#include "uElemItemWindow.h"
#include "uNormTables.h"
#include "uSBEMCustom.h"

#include "zones/uElemZone.h"
#include "uPropertyCaption.h"

HV_DEFINE_ELEMENT_CLASS(TElemItemThermLin, TElemItem)
HV_DEFINE_PROPERTIES(TElemItemThermLin, TElemItem, TELEMITEMTHERMLIN_PROPS)
HV_DEFINE_ELEMENT_CLASS(TElemItemThermPt, TElemItem)
HV_DEFINE_PROPERTIES(TElemItemThermPt, TElemItem, TELEMITEMTHERMPT_PROPS)

namespace {
// False when the element has no parent; otherwise the parent's element class is tested against the
// kind through TElemZone::ClassIsOfKind.
bool ParentIsOfKind(const TElement* e, TElementType kind)
{
    return e->Parent() && TElemZone::ClassIsOfKind(&e->Parent()->ElementClass(), kind);
}
} // namespace

// ---- Shared -------------------------------------------------------------------------------

void TElemItemThermBridge::CopyPropertiesTo(TElement* destination) const
{
    // The base item copies its own properties first. The range after it runs from
    // TElemItem::kPropEnd to the runtime property count, so one body serves both the linear and
    // the point bridge.
    TElemItem::CopyPropertiesTo(destination);
    CopyPropertyRange(destination, TElemItem::kPropEnd, Properties().Count());
}

double TElemItemThermBridge::MonthlyRoofLoss(int month, TElement* zone)
{
    // Only the parent's kind decides which split receives the loss. A bridge under a walls parent
    // feeds MonthlyWallLoss only; one under a roof or floor feeds both of these.
    return ParentIsOfKind(this, eltElemEnvRoof) || ParentIsOfKind(this, eltElemEnvFloor)
               ? MonthlyLoss(month, zone)
               : 0;
}

double TElemItemThermBridge::MonthlyWallLoss(int month, TElement* zone)
{
    return ParentIsOfKind(this, eltElemEnvWalls) ? MonthlyLoss(month, zone) : 0;
}

double TElemItemThermBridge::MonthlyFloorLoss(int month, TElement* zone)
{
    return ParentIsOfKind(this, eltElemEnvRoof) || ParentIsOfKind(this, eltElemEnvFloor)
               ? MonthlyLoss(month, zone)
               : 0;
}

double TElemItemThermBridge::ReductionFactor(int month)
{
    // A model never contributes, so its factor is 0 even when it has a surface.
    if (IsModel())
        return 0;
    TElemEnveloppe* surface = ItemSurface(this);
    return surface ? surface->ReductionFactor(month) : 0;
}

double TElemItemThermBridge::MonthlyLoss(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    // The result is kept in m_keptLoss together with the zone and month of the call. The lambda
    // runs the full computation only when no kept figure can be used.
    return KeptOrWorkedOut(*this, m_keptLoss, zone, month, [&] { return MonthlyLossOfTree(month, zone); });
}

double TElemItemThermBridge::MonthlyLossOfTree(int month, TElement* zone)
{
    TElemEnveloppe* surface = ItemSurface(this);
    if (!surface)
        return 0;
    // Example: Ti 20 and Te 0 over 31 days with H 5 W/K and b 1 give 20 x 31 x 5 x 1 x 0.0864 =
    // 267.84 MJ.
    const double days = MonthDayCount(month);
    // Both temperatures come from the parent surface, so the bridge follows that surface's
    // adjacency and zone.
    const double ti = surface->GetZoneTemperature(month, zone);
    const double te = surface->GetAdjacentTemperature(month, zone);
    // 0.0864 turns W·day into MJ (86400 s x 1e-6). A negative difference gives a negative loss; no
    // clamp is applied.
    return (ti - te) * days * HeatTransferCoefficient() * ReductionFactor(month) * 0.0864;
}

// Bridges are opaque and never report a solar gain.
double TElemItemThermBridge::MonthlySolarGain(int) { return 0; }

int TElemItemThermBridge::CheckBridge(int calcType, const QString& sizeKey, double size,
                                      const QString& transmittanceKey, double transmittance, QStringList* errors) const
{
    bool failed = false;
    // An early return gives 1 at once, so the later checks do not run.
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    // A figure below what a bridge can have is named with its value; an
    // empty one makes the bridge half filled.
    const bool sizeBelow = size < 0;
    // A transmittance of exactly -0.5 is still accepted; only values below it are named as out of
    // range.
    const bool transmittanceBelow = transmittance < -0.5;
    if (CheckFigureLimit(*this, sizeBelow, sizeKey, size, 0, false, failed, errors)
        || CheckFigureLimit(*this, transmittanceBelow, transmittanceKey, transmittance, -0.5, true, failed, errors))
        return 1;
    // Half filled means both figures are in range but the size is not positive or the
    // transmittance is 0. Examples: length 12 with psi 0 is reported, and so is length 0 with psi
    // 0.3.
    CheckMessage(!sizeBelow && !transmittanceBelow
                     && (!(size > 0) || !(transmittance >= -0.5) || transmittance == 0),
                 failed, errors,
                 QStringLiteral("StdLength1"),
                 QStringLiteral("Pont thermique semi-rempli (manque la longueur ou le coefficient) dans %s"));
    return failed ? 1 : 0;
}

void TElemItemThermBridge::WriteBridgeObject(TSBEMDataWriterCustom& writer, double psi, double length)
{
    // One object per bridge, written through WriteFloat and WriteInt with a multiplier of 1.
    writer.BeginObject(13, this, QString());
    writer.WriteFloat(QStringLiteral("PSI"), psi);
    writer.WriteFloat(QStringLiteral("L"), length);
    writer.WriteInt(QStringLiteral("MULTIPLIER"), 1);
    writer.EndObject();
}

// ---- Linear bridge --------------------------------------------------------------------------

QString TElemItemThermLin::EditorFormClass() const { return QStringLiteral("TfmItemThermLin"); }

QString TElemItemThermLin::DefaultName() const
{
    return TranslateText(QStringLiteral("ThermBridgeLin"), QStringLiteral(u"Pont thermique linéaire"));
}

int TElemItemThermLin::Check(int calcType, QStringList* errors)
{
    // Any failure in the shared bridge check returns 1 before the type list is built.
    if (CheckBridge(calcType, QStringLiteral("Length"), GetLength(), QStringLiteral("U_Value_Lin"), GetU_Value_Lin(),
                    errors))
        return 1;
    // Under SIA 380/1 the form lists a bridge by its type and sums it with
    // its type's bridges: a type outside the window's list (a file written
    // elsewhere) would print a code no list has and leave the bridge out of
    // every sum. Named by its field, with the value and the list's choices.
    if (IsModel() || NormFamilyOf(calcType) != 0 || GetLength() == 0)
        return 0;
    // Fallback captions for types 1 to 5, used when no translation exists for the key
    // ThermalBridgeType1 to ThermalBridgeType5.
    static const char* const french[5] = {
        "1 – dalle de balcon, avant-toit", "2 – liaison massive coupant l'isolation",
        "3 – arête (faîte, corniche, socle)", "4 – cadre élargi, caisson de store",
        "5 – fenêtre contre mur (embrasure, tablette, linteau)"};
    QList<TListOption> options;
    // Each type n takes its caption from french[n - 1], so the option values run from 1 to 5.
    for (int type = 1; type <= 5; ++type)
        options.append({type, TranslatedCaption(QStringLiteral("ThermalBridgeType%1").arg(type),
                                                QString::fromUtf8(french[type - 1]))});
    bool failed = false;
    CheckChoiceInList(*this, piType_ThermalBriges, options, failed, errors);
    return failed ? 1 : 0;
}

void TElemItemThermLin::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    WriteBridgeObject(writer, GetU_Value_Lin(), GetLength());
}

double TElemItemThermLin::HeatTransferCoefficient()
{
    // Example: a length of 10 m with psi 0.2 W/(m K) gives H = 2 W/K.
    return KeptOrWorkedOut(*this, m_keptH, [&] { return GetLength() * GetU_Value_Lin(); });
}

double TElemItemThermLin::HPerArea()
{
    const double length = GetLength();
    // Without a positive length this returns 0 and avoids dividing by zero. Otherwise it gives psi
    // back, for example 2 / 10 = 0.2.
    return length > 0 ? HeatTransferCoefficient() / length : 0;
}

// ---- Point bridges ------------------------------------------------------------------------

QString TElemItemThermPt::EditorFormClass() const { return QStringLiteral("TfmItemThermPt"); }

QString TElemItemThermPt::DefaultName() const
{
    return TranslateText(QStringLiteral("ThermBridgePt"), QStringLiteral("Pont thermique ponctuel"));
}

int TElemItemThermPt::Check(int calcType, QStringList* errors)
{
    // The point count is passed as the size, so a count of 0 is reported as half filled, just as a
    // length of 0 is for the linear bridge.
    return CheckBridge(calcType, QStringLiteral("NbThermalPtBriges"), GetNbThermalPtBriges(),
                       QStringLiteral("U_Value_Pt"), GetU_Value_Pt(), errors);
}

void TElemItemThermPt::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // The count goes out in the L slot, so PSI x L still equals H. Example: 4 points with chi 0.5
    // give 2 W/K.
    WriteBridgeObject(writer, GetU_Value_Pt(), static_cast<double>(GetNbThermalPtBriges()));
}

double TElemItemThermPt::HeatTransferCoefficient()
{
    // Example: 4 points of chi 0.5 W/K give H = 2 W/K.
    return KeptOrWorkedOut(*this, m_keptH, [&] { return GetNbThermalPtBriges() * GetU_Value_Pt(); });
}

double TElemItemThermPt::HPerArea()
{
    const int count = GetNbThermalPtBriges();
    // H / count gives chi back, or 0 when there are no points.
    return count > 0 ? HeatTransferCoefficient() / count : 0;
}
