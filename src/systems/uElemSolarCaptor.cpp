// Solar collector: properties, collector type, shading, checks and the SES
// object.
#include "uElemSolarCaptor.h"

#include "uCoreServices.h"
#include "uElementFile.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uNormTables.h"
#include "uSBEMCustom.h"

#include "envelope/uElemEnveloppe.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "libraries/uMeteos.h"
#include "systems/uElemSolarStock.h"
#include "uPropertyCaption.h"

// Implements the solar collector element: its collector type from the glazing library (its own or
// its model's), its monthly shaded fraction by one of three shading modes, legacy and SBEM reading
// and writing, and input checks. The solar storage's balance reads ShadingLoss, the collector type
// and the geometry of each collector child of the building. Under calculation type 6 Check
// requires the SBEMSESDHW guid to name an element of the same building, found through
// GetDHWSystem.
HV_DEFINE_ELEMENT_CLASS(TElemSolarCaptor, TElemSystem)
HV_DEFINE_PROPERTIES(TElemSolarCaptor, TElemSystem, TELEMSOLARCAPTOR_PROPS)

namespace {

// Variable shading: the mean irradiance on the collector per kelvin between
// a fixed room reference and the outdoor mean [W/(m2 K)] chooses between the
// two limits.
constexpr double kReferenceTemperature = 20;
// At or below this ratio the month takes Shd_Factor_Min, at or above kRatioHigh Shd_Factor_Max,
// between them a value between the two.
constexpr double kRatioLow = 4;
constexpr double kRatioHigh = 16;
// Stands in for the ratio when the month is not colder than the reference, so such a month takes
// Shd_Factor_Max.
constexpr double kNoTemperatureDifference = 999999;
// 86400 s per day times 1e-6 MJ per J converts W per day into MJ.
constexpr double kMJPerWattDay = 0.0864;

// Index of the SES word among the SBEM object types.
constexpr int kSESObject = 10;

} // namespace

// ---- Collector type -------------------------------------------------------------------

TGlazing* TElemSolarCaptor::GetCollectorType() const
{
    // An own type is returned as it is, even when none is set.
    if (!m_typeInherited)
        return m_type;
    const auto* model = dynamic_cast<const TElemSolarCaptor*>(Model());
    // Only the direct model counts; a model that is not a collector gives nullptr.
    return model ? model->m_type : nullptr;
}

void TElemSolarCaptor::SetCollectorType(TGlazing* glazing, bool inherit, bool setModified,
                                        bool notify)
{
    SetItemGlazing(this, m_type, m_typeInherited, glazing, inherit, setModified, notify);
}

TElement* TElemSolarCaptor::GetDHWSystem() const
{
    TElement* building = Parent();
    // Without a parent building there is no hot-water system to find.
    return building ? building->FindByGuid(GetSBEMSESDHW(), 0) : nullptr;
}

// ---- Shading ------------------------------------------------------------------------------

double TElemSolarCaptor::ComputeGeometricShading() const
{
    const TMeteo* meteo = BuildingMeteo(this);
    const double lat = meteo ? meteo->Latitude : 0;
    const double az = GetOrientation();
    // Each factor comes from the station's latitude, the collector's azimuth and one obstacle's
    // geometry; without a station the latitude is 0.
    const double h = HorizonShadingFactor(lat, az, GetShd_horizonAngle());
    const double o = OverhangShadingFactor(lat, az, GetShd_WinHeight(), Getshd_DeltaH(),
                                           GetShd_OverhangLength());
    const double fl = FinShadingFactor(lat, az, GetShd_WinWidth(), GetShd_LFinLength(),
                                       GetShd_DeltaLFin());
    const double fr = FinShadingFactor(lat, az, GetShd_WinWidth(), GetShd_RFinLength(),
                                       GetShd_DeltaRFin());
    // A calculation input: the fixed rule, never the display digits.
    return RoundDecimals(1 - h * o * (fl + fr) / 2, 3);
}

double TElemSolarCaptor::ShadingLoss(int month)
{
    // A model shades nothing.
    if (IsModel())
        return 0;
    switch (GetShading()) {
    case 2: {
        const TMeteo* meteo = RequireBuildingMeteo(this);
        const double dT = kReferenceTemperature - meteo->Te_Mth[static_cast<std::size_t>(month)];
        double ratio = kNoTemperatureDifference;
        if (dT > 0)
            ratio = MonthlyPlaneRadiation(this, month, GetOrientation(), GetIncline()) / dT
                    / MonthDayCount(month) / kMJPerWattDay;
        if (ratio <= kRatioLow)
            return GetShd_Factor_Min();
        if (ratio >= kRatioHigh)
            return GetShd_Factor_Max();
        return Interpolate(ratio, kRatioLow, kRatioHigh, GetShd_Factor_Min(), GetShd_Factor_Max());
    }
    case 3:
        return ComputeGeometricShading();
    default:
        // Every mode other than 2 and 3, the default 1 among them, uses the fixed Shd_Factor.
        return GetShd_Factor();
    }
}

// ---- Element interface ----------------------------------------------------------------

void TElemSolarCaptor::InitData(bool inherit)
{
    TElemSystem::InitData(inherit);
    m_type = nullptr;
    // A fresh data set has no own type and follows the model only when inherit is set.
    m_typeInherited = inherit;
}

void TElemSolarCaptor::InitInstance(TElement* parent)
{
    TElemSystem::InitInstance(parent);
    m_type = nullptr;
    // A new instance starts with its own, empty type.
    m_typeInherited = false;
}

bool TElemSolarCaptor::ReadLegacyProperty(const QString& key, const QString& value)
{
    if (TElemSystem::ReadLegacyProperty(key, value))
        return true;
    const QString k = LowerAscii(key);
    // Keys are compared in lower case, so "Area" and "AREA" map into Area_B too.
    if (k == QLatin1String("area")) {
        ParseValue(piArea_B, value);
        return true;
    }
    if (k == QLatin1String("glz_type")) {
        ReadItemGlazingText(value, m_type, m_typeInherited);
        return true;
    }
    return false;
}

void TElemSolarCaptor::WriteHeader(const QString& indent, TBlockWriter& file)
{
    TElemSystem::WriteHeader(indent, file);
    const QString text = ItemGlazingText(m_type, m_typeInherited);
    // No type text writes no line at all.
    if (!text.isEmpty())
        WriteKeyValue(file, QStringLiteral("glz_type"), indent, text);
}

void TElemSolarCaptor::CopyPropertiesTo(TElement* destination) const
{
    TElemSystem::CopyPropertiesTo(destination);
    // The collector's own range is copied only onto another collector.
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemSystem::kPropEnd, kPropEnd);
}

void TElemSolarCaptor::CopyDataTo(TElement* destination) const
{
    TElemSystem::CopyDataTo(destination);
    if (auto* collector = dynamic_cast<TElemSolarCaptor*>(destination)) {
        // Inheritance is resolved here: the destination keeps the effective type as its own and
        // stops following any model.
        TGlazing* type = GetCollectorType();
        collector->m_type = type;
        collector->m_typeInherited = false;
    }
}

QString TElemSolarCaptor::EditorFormClass() const { return QStringLiteral("TfmItemSolarCaptor"); }

QString TElemSolarCaptor::DefaultName() const
{
    return TranslateText(QStringLiteral("SolarCaptor"), QStringLiteral("Capteur solaire"));
}

int TElemSolarCaptor::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    // Order of the checks: formed figures, the SBEM hot-water link, area and shading, then the
    // collector type outside SBEM.
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    // Under SBEM the collector serves a hot-water generator of the building; a
    // guid that names none (the generator was deleted) connects nothing either.
    if (CheckMessage(calcType == 6 && (GetSBEMSESDHW().isEmpty() || !GetDHWSystem()), failed, errors,
                     QStringLiteral("SBEMSESDHW"), QStringLiteral("DHW - SES no connection in %s")))
        return 1;
    // The negated test also rejects a NaN area, not only zero or negative ones.
    if (CheckFigureLimit(*this, !(GetArea_B() > 0), QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors)
        || CheckItemShading(*this, GetShading(), failed, errors))
        return 1;
    // Type 6 needs no collector type; every other calculation type does.
    if (CheckMessage(calcType != 6 && !GetCollectorType(), failed, errors,
                     QStringLiteral("StdGlazingCaptor"),
                     QStringLiteral("Pas choisi le capteur solaire dans %s")))
        return 1;
    return failed ? 1 : 0;
}

void TElemSolarCaptor::CollectGlazingNames(QStringList& list, bool activeOnly)
{
    // The effective type's identifier is added once, compared without case, before the base
    // class's names.
    if (const TGlazing* g = GetCollectorType())
        if (!list.contains(g->uqID, Qt::CaseInsensitive))
            list.append(g->uqID);
    TElemSystem::CollectGlazingNames(list, activeOnly);
}

bool TElemSolarCaptor::BelongsToZone(const TElement* zone) const
{
    const TElement* building = Parent();
    if (!building)
        return false;
    // The first storage child of the building decides; a building without one gives false.
    for (const TElement* c : building->Children())
        if (c->IsA<TElemSolarStock>())
            return c->BelongsToZone(zone);
    return false;
}

void TElemSolarCaptor::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // Neither the context nor goOn is used; only multiplier, area, orientation and inclination are
    // written.
    writer.BeginObject(kSESObject, this, QString());
    writer.WriteInt(QStringLiteral("MULTIPLIER"), GetMultiplier());
    writer.WriteFloat(QStringLiteral("AREA"), GetArea_B());
    QString orientation;
    writer.OrientationName(orientation, GetOrientation());
    writer.WriteString(QStringLiteral("SES-ORIENTATION"), orientation, false);
    writer.WriteFloat(QStringLiteral("SES-INCLINATION"), GetIncline());
    writer.EndObject();
}

void TElemSolarCaptor::ReadSBEMProperty(const QString& key, const QString& value,
                                        TSBEMDataReaderCustom& reader)
{
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    if (is("MULTIPLIER")) {
        SetMultiplier(reader.ReadInt(key, value, 1), false, false, false);
    } else if (is("AREA")) {
        SetArea_B(reader.ReadFloat(key, value, 0), false, false, false);
    } else if (is("SES-ORIENTATION")) {
        bool horizontal = false;
        SetOrientation(reader.ReadOrientation(key, value, 0, horizontal), false, false, false);
        // A horizontal orientation sets the tilt to 0; an SES-INCLINATION key read later sets it
        // again.
        if (horizontal)
            SetIncline(0, false, false, false);
    } else if (is("SES-INCLINATION")) {
        SetIncline(reader.ReadFloat(key, value, 0), false, false, false);
    } else {
        // Unknown keys are only logged and leave the element unchanged.
        reader.LogText("SBEMLogUnknownElementProperty", "unknown property in element %1: %2 = %3",
                       {Name(), key, value});
    }
}
