// The heated zone: properties and project keys, levels, areas and volumes,
// legacy keys of older files, checks, and the services of other units.
#include "uElemZoneHeated.h"
#include "uChoice.h"

#include "uConvTypeBuild.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "uNormTables.h"
#include "uPropertyCaption.h"

#include <QLocale>

namespace {

// The shared zone properties as a heated zone declares them (People keeps
// the zone base's 0).
const TZoneDefault kHeatedZoneDefaults[] = {
    {"Air_Change", "1"},        {"Air_Flow_E", "0"},       {"Air_Flow_S", "0"},
    {"Capa_Th", "300"},         {"El_Cons", "100"},        {"Int_Temp", "20"},
    {"Occ_People", "12"},       {"Recovery_Eff", "0.6"},   {"SAir_Change_Day", "0.3"},
    {"SAir_Change_Mean", "0.3"}, {"SAir_Change_Min", "0.3"}, {"SAir_Change_Night", "0.3"},
    {"Shielding", "2"},         {"Tightness", "2"},        {"Vent_On", "10"},
    {"Ventilation", "0"},
};

// Holds the functions other units supply through SetServices. Every use below first tests that the
// function is set and otherwise returns a fixed fallback: 0, -1, false, an empty text, or no
// action.
TZoneHeatedServices g_services;

// Storey height that older files imply when they give no height.
constexpr double kLegacyStoreyHeight = 2.4;

// Reads a list property's entry as a real. A value that is not an array, an index outside it, or
// an entry that does not convert all give 0.
double ListEntry(const Variant& list, int index)
{
    if (!list.isArray() || index < 0 || index >= list.count())
        return 0;
    bool ok = false;
    const double v = list.at(index).toReal(&ok);
    return ok ? v : 0;
}

} // namespace

HV_DEFINE_ELEMENT_CLASS(TElemZoneHeated, TElemZone)
HV_DEFINE_ZONE_PROPERTIES(TElemZoneHeated, kHeatedZoneDefaults, TELEMZONEHEATED_PROPS)

// ---- Property values ------------------------------------------------------------------

QString TElemZoneHeated::TypedValue(int index, KindTag<pkText>) const
{
    // Each typed read falls back to the property's declared default rather than 0, so an empty
    // cell reads as its table default.
    return GetText(index, PropertyInfo(index).Default.toText());
}

int TElemZoneHeated::TypedValue(int index, KindTag<pkInt>) const
{
    return GetInt(index, PropertyInfo(index).Default.intValue());
}

double TElemZoneHeated::TypedValue(int index, KindTag<pkReal>) const
{
    return GetFloat(index, PropertyInfo(index).Default.realValue());
}

Variant TElemZoneHeated::TypedValue(int index, KindTag<pkRealList>) const
{
    return GetList(index, PropertyInfo(index).Default);
}

// ---- Identity and project keys --------------------------------------------------------

QString TElemZoneHeated::EditorFormClass() const { return QStringLiteral("TfmZoneHeated"); }

QString TElemZoneHeated::DefaultName() const
{
    return TranslateText(QStringLiteral("zoneheated"), QStringLiteral(u"Zone chauffée"));
}

void TElemZoneHeated::InitData(bool inherit)
{
    TElemZone::InitData(inherit);
    // The MinRendement line counter restarts on each initialisation, so the count applies to one
    // block only.
    m_minRendementLines = 0;
}

bool TElemZoneHeated::ReadProperty(const QString& key, const QString& value)
{
    // The heat-recovery efficiency is written under "MinRendement" as well,
    // right after "Minrecup": the second such line of a block is it.
    if (SameTextAscii(key, QStringLiteral("MinRendement"))) {
        // In a block with two MinRendement lines, the first sets MinRendement and the second sets
        // MinRendementRecup. Only the count 2 is special, so a third line goes back to
        // MinRendement.
        ++m_minRendementLines;
        ParseValue(m_minRendementLines == 2 ? piMinRendementRecup : piMinRendement, value);
        return true;
    }
    // The explicit key always sets the recovery efficiency and leaves the counter as it is.
    if (SameTextAscii(key, QStringLiteral("MinRendementRecup"))) {
        ParseValue(piMinRendementRecup, value);
        return true;
    }
    return TElemZone::ReadProperty(key, value);
}

bool TElemZoneHeated::ReadLegacyProperty(const QString& key, const QString& value)
{
    // The zone base gets the key first, for the legacy air-change rates.
    if (TElemZone::ReadLegacyProperty(key, value))
        return true;
    const QString lower = LowerAscii(key);
    // With an area already read, the height becomes volume / area: 300 m³ over 100 m² gives 3.
    // Without an area, the height is 2.4 and the area is volume / 2.4: 240 m³ gives 100 m².
    if (lower == QLatin1String("volume_net")) {
        const double volume = TextToFloatDef(TrimBlanks(value), 0);
        const double area = ListEntry(GetALevelsArea_B(), 0);
        if (area > 0) {
            ParseValue(piAlevelsHeight, FloatToText(volume / area));
        } else {
            ParseValue(piAlevelsHeight, FloatToText(kLegacyStoreyHeight));
            ParseValue(piALevelsArea_B, FloatToText(volume / kLegacyStoreyHeight));
        }
        return true;
    }
    // After a volume with no area, the area holds volume / 2.4, so oldArea × 2.4 recovers that
    // volume. The height is then set to keep it: 240 m³ followed by an area of 80 m² gives a
    // height of 3.
    if (lower == QLatin1String("g_area")) {
        const double oldArea = ListEntry(GetALevelsArea_B(), 0);
        if (oldArea > 0) {
            // The volume read before, spread over the new area.
            const double volume = oldArea * kLegacyStoreyHeight;
            ParseValue(piALevelsArea_B, value);
            const double newArea = ListEntry(GetALevelsArea_B(), 0);
            if (newArea > 0)
                ParseValue(piAlevelsHeight, FloatToText(volume / newArea));
        } else {
            // With no area read yet, the storey gets the legacy height and the area as read.
            ParseValue(piAlevelsHeight, FloatToText(kLegacyStoreyHeight));
            ParseValue(piALevelsArea_B, FloatToText(TextToFloatDef(TrimBlanks(value), 0)));
        }
        return true;
    }
    // Text that does not convert gives code 0, which the conversion maps to category 0 like any
    // unlisted code.
    if (lower == QLatin1String("cat_bld")) {
        bool ok = false;
        int code = TrimBlanks(value).toInt(&ok, 10);
        if (!ok)
            code = 0;
        ParseValue(piCat_Building, QString::number(ConvertLegacyBuildingCategory(code)));
        return true;
    }
    return false;
}

void TElemZoneHeated::CopyPropertiesTo(TElement* destination) const
{
    // The zone base copies the shared properties first, and only a heated destination gets the
    // rest.
    TElemZone::CopyPropertiesTo(destination);
    if (!destination || !destination->IsA<TElemZoneHeated>())
        return;
    // Every own property, the Minergie data and the intermittent, Italian and
    // use-class settings included: a copy or a zone detached from its model
    // keeps all its values.
    CopyPropertyRange(destination, TElemZone::kPropEnd, kPropEnd);
}

void TElemZoneHeated::AfterInsert(bool isNew)
{
    TElemZone::AfterInsert(isNew);
    // Without a building, neither the value-set mode nor the building type is taken over.
    const TElemBuilding* building = ProjectBuilding();
    if (!building)
        return;
    // Models keep their own value-set mode; only zones of the project follow the building's
    // calculation type.
    if (!IsModel())
        CalcTypeChanged(building->CalcType());
    // A new zone takes the building's SBEM building type by writing the cell directly, without
    // going through SetValue.
    if (isNew)
        Cell(piSBEMBatType).Value = Variant(building->GetSBEMBatType());
}

void TElemZoneHeated::AfterRestore()
{
    // Set before the windows hear of the zone (TElemZone::AfterRestore).
    if (const TElemBuilding* building = ProjectBuilding(); building && !IsModel())
        CalcTypeChanged(building->CalcType());
    TElemZone::AfterRestore();
}

// A heated zone counts only itself as its zone.
bool TElemZoneHeated::BelongsToZone(const TElement* zone) const { return zone == this; }

int TElemZoneHeated::GetAdjacencyCode() { return 9; }

// ---- Levels, areas and volumes ----------------------------------------------------------

int TElemZoneHeated::CalcTypeOfBuilding() const
{
    // No building gives calculation type 0.
    const TElemBuilding* building = ProjectBuilding();
    return building ? building->CalcType() : 0;
}

int TElemZoneHeated::ZoneNormFamily() const
{
    // Asked by every month's terms and room temperatures: kept while nothing
    // changes (it reads no uncertain value).
    return static_cast<int>(KeptOrWorkedOut(*this, m_keptNormFamily, [&] { return double(NormFamilyOfTree()); }));
}

// A calculation type outside 0 to NormTypeCount − 1 falls back to nfSIA.
int TElemZoneHeated::NormFamilyOfTree() const
{
    const int calcType = CalcTypeOfBuilding();
    return (calcType >= 0 && calcType < NormTypeCount) ? int(NormFamilies[calcType]) : int(nfSIA);
}

int TElemZoneHeated::GetLevelCount() const
{
    const Variant areas = GetALevelsArea_B();
    // The storey count follows the area list alone; a missing height entry later reads as 0.
    return areas.isArray() ? areas.count() : 0;
}

double TElemZoneHeated::GetLevelArea(int level) const
{
    return ListEntry(GetALevelsArea_B(), level);
}

double TElemZoneHeated::GetLevelHeight(int level) const
{
    return ListEntry(GetAlevelsHeight(), level);
}

double TElemZoneHeated::GetSRE0() const
{
    // Asked by every month's terms: kept while nothing changes.
    return KeptOrWorkedOut(*this, m_keptSRE0, [&] { return SRE0OfTree(); });
}

// The SRE0 is the plain sum of the storey areas, with unreadable entries counted as 0.
double TElemZoneHeated::SRE0OfTree() const
{
    const Variant areas = GetALevelsArea_B();
    double sum = 0;
    for (int i = 0; i < (areas.isArray() ? areas.count() : 0); ++i)
        sum += ListEntry(areas, i);
    return sum;
}

double TElemZoneHeated::GetGrossVolume() const
{
    const Variant areas = GetALevelsArea_B();
    const Variant heights = GetAlevelsHeight();
    double sum = 0;
    // The gross volume sums area × height over the storeys: 100 m² at 2.5 m plus 80 m² at 3 m
    // gives 490 m³. A storey with no height entry adds 0.
    for (int i = 0; i < (areas.isArray() ? areas.count() : 0); ++i)
        sum += ListEntry(areas, i) * ListEntry(heights, i);
    return sum;
}

double TElemZoneHeated::NetVolumeFactor() const
{
    // Under the Italian family the factor falls as the thermal capacity rises: above 600 gives
    // 0.7, 300 to 600 gives 0.75, and below 300 gives 0.8. Every other family uses 0.8.
    if (ZoneNormFamily() == nfItaly) {
        const double capa = GetCapa_Th();
        return capa > 600 ? 0.7 : (capa >= 300 ? 0.75 : 0.8);
    }
    return 0.8;
}

double TElemZoneHeated::GetNetVolume() const
{
    // For example, 490 m³ gross × 0.8 gives 392 m³ net.
    return NetVolumeFactor() * GetGrossVolume();
}

double TElemZoneHeated::GetSRE() const
{
    // Asked by every month's terms: kept while nothing changes.
    return KeptOrWorkedOut(*this, m_keptSRE, [&] { return SREOfTree(); });
}

double TElemZoneHeated::SREOfTree() const
{
    const Variant areas = GetALevelsArea_B();
    const Variant heights = GetAlevelsHeight();
    const int family = ZoneNormFamily();
    double italianFactor = 1;
    if (family == nfItaly) {
        const double capa = GetCapa_Th();
        italianFactor = capa > 600 ? 0.8 : (capa >= 300 ? 0.85 : 0.9);
    }
    double sum = 0;
    for (int i = 0; i < (areas.isArray() ? areas.count() : 0); ++i) {
        const double a = ListEntry(areas, i);
        const double h = ListEntry(heights, i);
        // For SIA and CEN, a storey above 3 m counts area × height / 3, so 100 m² at 4.5 m counts
        // 150. Italy scales each area by 0.8, 0.85 or 0.9 according to the capacity; any other
        // family sums the areas.
        switch (family) {
        case nfSIA:
        case nfCEN: sum += h > 3 ? a * h / 3 : a; break;
        case nfItaly: sum += italianFactor * a; break;
        default: sum += a; break;
        }
    }
    return sum;
}

double TElemZoneHeated::GetMeanHeight() const
{
    const double area = GetSRE0();
    // The mean height is the gross volume over SRE0: 490 m³ over 180 m² gives about 2.72. A zone
    // with no area gives 0.
    return area > 0 ? GetGrossVolume() / area : 0;
}

// ---- After loading ------------------------------------------------------------------------

void TElemZoneHeated::CalcTypeChanged(int calcType)
{
    // As a calculation of the type sets it before it reads the zone (a type
    // out of range: the zone's own values).
    ValueSetMode = static_cast<unsigned char>(
        calcType >= 0 && calcType < NormTypeCount ? SIAVariantOf(calcType) : 0);
}

void TElemZoneHeated::AfterLoadTree(const TLoadContext& context)
{
    try {
        // Each positive legacy rate becomes volume × rate / SRE0 in its shared property: a net
        // volume of 392, an SRE0 of 180 and a rate of 0.5 give about 1.09. With an SRE0 of 0
        // nothing is converted.
        const double sre0 = GetSRE0();
        if (sre0 > 0) {
            const double volume = GetNetVolume();
            const struct {
                double rate;
                int index;
            } legacy[] = {
                {LegacyAirChangeDay(), piSAir_Change_Day},
                {LegacyAirChangeMin(), piSAir_Change_Min},
                {LegacyAirChangeMean(), piSAir_Change_Mean},
                {LegacyAirChangeNight(), piSAir_Change_Night},
            };
            // A rate of 0 means none was read, because the members start at 0, so that property
            // keeps its value.
            for (const auto& l : legacy)
                if (l.rate > 0)
                    SetValue(l.index, Variant(volume * (l.rate / sre0)), false, false, false);
        }
    } catch (const EHelvora&) {
        // The rates not converted yet stay as they are.
    }
    // The base runs after the conversion, even when an EHelvora cut the conversion short.
    TElemZone::AfterLoadTree(context);
}

// ---- Checks -----------------------------------------------------------------------------

// Picking the activity.
bool TElemZoneHeated::SettlesImportCheck(int index) const
{
    return index == piSBEMActivity;
}

// The storeys' table: no storey of a negative area or height, a zone of
// some area and volume; each figure named by its column's caption.
bool TElemZoneHeated::CheckStoreys(int calcType, bool& failed, QStringList* errors) const
{
    // The area caption depends on calculation type 6, so messages name the column the user sees.
    const QString areaCaption = calcType == 6
        ? TranslatedCaption(QStringLiteral("manual_LevelsSBEMArea"), QStringLiteral(u"Surface [m²]"))
        : TranslatedCaption(QStringLiteral("manual_LevelsSRE0"), QStringLiteral(u"SRE0 [m²]"));
    const QString heightCaption =
        TranslatedCaption(QStringLiteral("manual_LevelsHeight"), QStringLiteral(u"Hauteur étage [m]"));
    // Storeys are checked in order, and the first negative area or height ends the check. A storey
    // of zero is allowed; only the totals below must be positive.
    for (int level = 0; level < GetLevelCount(); ++level) {
        const double area = GetLevelArea(level);
        const double height = GetLevelHeight(level);
        if (CheckNamedFigureLimit(*this, area < 0, areaCaption, FigureText(area), QStringLiteral("0"), true, failed,
                                  errors)
            || CheckNamedFigureLimit(*this, height < 0, heightCaption, FigureText(height), QStringLiteral("0"), true,
                                     failed, errors))
            return true;
    }
    const double sre0 = GetSRE0();
    if (CheckNamedFigureLimit(*this, sre0 <= 0, areaCaption, FigureText(sre0), QStringLiteral("0"), false, failed,
                              errors))
        return true;
    const double volume = GetNetVolume();
    return CheckNamedFigureLimit(
        *this, volume <= 0,
        TranslatedCaption(QStringLiteral("manual_LevelsVolumeNet"), QStringLiteral(u"Volume net V [m³]")),
        FigureText(volume), QStringLiteral("0"), false, failed, errors);
}

bool TElemZoneHeated::CalculationReads(int index, int calcType) const
{
    // a0 and tao0 are read only when NormFamilyOf gives 0 for the type. The nine properties listed
    // next are read under no type, and any other index is left to the zone base.
    switch (index) {
    case pia0:
    case pitao0:
        return NormFamilyOf(calcType) == 0;
    case piCHci:
    case piCHli0:
    case piCorr_dT:
    case pidCHli:
    case piT_avg_ref:
    case piMinDebit:
    case piMinRendement:
    case piMinPuissance:
    case piMinRendementRecup:
        return false;
    default:
        return TElemZone::CalculationReads(index, calcType);
    }
}

int TElemZoneHeated::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    // A type out of range gives family -1, so neither the CEN nor the Italian block runs.
    const int family = (calcType >= 0 && calcType < NormTypeCount) ? NormFamilies[calcType] : -1;
    auto check = [&](bool fails, const char* key, const QString& frenchDefault) {
        return CheckMessage(fails, failed, errors, QString::fromLatin1(key), frenchDefault);
    };

    // Unformed figures end the check before any figure is compared.
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    if (CheckStoreys(calcType, failed, errors)
        || CheckFiguresNotNegative(*this,
                                   {"People", "Heat_People", "Occ_People", "Air_Flow_E", "Air_Flow_S",
                                    "SAir_Change_Day", "SAir_Change_Mean", "SAir_Change_Min", "SAir_Change_Night",
                                    "Capa_Th", "El_Cons", "Water_Needs", "Recovery_Eff", "Fact_Elect"},
                                   failed, errors))
        return 1;
    // The hours of use lie within a day and the reduction of the electric
    // gains within the whole of them.
    const struct {
        int property;
        double max;
    } bounded[] = {{piOcc_People, 24}, {piFact_Elect, 1}};
    // Only a held number is range-checked: Occ_People 25 fails its 0 to 24 range, Fact_Elect 1
    // passes 0 to 1, and a value that is not a number is skipped.
    for (const auto& f : bounded) {
        const Variant held = EffectiveValue(f.property);
        if (held.isNumber()
            && CheckFigureRange(*this, PropertyInfo(f.property).Key, held.toReal(), {0, true, f.max}, failed, errors))
            return 1;
    }
    // Only regulations 1 to 3 pass; 0 and anything above 3 fail.
    const int regulation = GetHtg_Reg();
    if (check(regulation < 1 || regulation > 3, "htg_Reg",
              QStringLiteral(u"Régulation du chauffage manquante dans %s")))
        return 1;
    // Under calculation type 3, a building category above 3 fails.
    if (calcType == 3
        && check(GetCat_Building() > 3, "MinergieP",
                 QStringLiteral(u"Catégorie d''ouvrage pour Minergie-P dans %s")))
        return 1;
    if (family == nfCEN || family == nfItaly) {
        const int inter = GetInterHeating();
        const double toDay = GetIntToDay();
        const double toWE = GetIntToWE();
        const double redDay = GetIntTRedDay();
        const double redWE = GetIntTRedWE();
        bool incomplete = false;
        // Mode 1 needs at least one of the two times. Any other non-zero mode needs a day
        // reduction and a day time, a weekend time when a weekend reduction is given, and, with a
        // weekend time but no weekend reduction, day figures of at most 35. For example, mode 2
        // with redDay 4, toDay 8, redWE 0 and toWE 6 passes, while toDay 40 fails.
        if (inter == 1)
            incomplete = toDay == 0 && toWE == 0;
        else if (inter != 0)
            incomplete = redDay == 0 || toDay == 0 || (redWE != 0 && toWE == 0)
                         || (redWE == 0 && toWE != 0 && (redDay > 35 || toDay > 35));
        if (check(incomplete, "Int_Heat", QStringLiteral(u"Intermittence non complète dans %s")))
            return 1;
    }
    // The reheat time picks a column of the reheat allowances (0..4 h); an
    // intermittently heated zone cannot be calculated with any other.
    const int reheatHours = GetIntREHours();
    // The reheat range is checked only for an intermittently heated zone.
    if (GetInterHeating() != 0
        && check(reheatHours < 0 || reheatHours > 4, "IntREHours",
                 QStringLiteral(u"Temps de relance hors de 0 à 4 h dans %s")))
        return 1;
    // Under types 0, 4, 5 and 6, Ventilation 1 needs a supply or an exhaust flow above 0.
    if ((calcType == 0 || calcType == 4 || calcType == 5 || calcType == 6)
        && check(GetVentilation() == 1 && GetAir_Flow_E() == 0 && GetAir_Flow_S() == 0,
                 "Int_Vent", QStringLiteral(u"Ventilation mécanique non complète dans %s")))
        return 1;
    if (GetInterHeating() != 0 && CheckFiguresNotNegative(*this, {"IntToDay", "IntToWE"}, failed, errors))
        return 1;
    // Every type other than 6 ends here, and only type 6 goes on to the checks below.
    if (calcType != 6)
        return failed ? 1 : 0;
    if (CheckFiguresNotNegative(*this,
                                {"SBEMQ50Inf", "SBEMSpecificFanPower", "SBEMSpecificExhaustFanPower", "SBEMQVMEXH",
                                 "SBEMDHWPipeLen", "SBEMLightLuxDesign", "SBEMLampBallastEff", "SBEMLightActWatt",
                                 "SBEMLampEffDl", "SBEMLightParasPw"},
                                failed, errors))
        return 1;

    const bool mechExhaust = SBEMChosen(piSBEMVentMechExh);
    const bool exhaustChoice = SBEMChosen(piSBEMSpecificExhaustFanPowerChoice);
    const int lightCase = GetSBEMLightCase();
    // A building type without any activity data is named as such: no
    // activity can be chosen for it.
    const bool noActivities = g_services.SBEMActivitiesMissing && g_services.SBEMActivitiesMissing(*this);
    // -1 is the activity number when the zone has no known activity, and also when no service is
    // set. The two messages differ only in whether the building type has any activity data.
    const int activityNumber = SBEMActivityNumber();
    if (check(activityNumber == -1 && noActivities, "SBEMActivityMissing",
              QStringLiteral("Activity data missing for the building type of %s")))
        return 1;
    if (check(activityNumber == -1 && !noActivities, "InvalidSBEMActivity",
              QStringLiteral("Invalid activity in %s")))
        return 1;
    // The engine reads the photoelectric switching only under a
    // photoelectric lighting control.
    const int lightControl = GetSBEMLightControl();
    // Each row checks one choice against its number of options. The photoelectric switching row is
    // read only under light control 1 or 2.
    const struct {
        int property;
        int count;
        bool read;
        const char* key;
        const char16_t* french;
    } choices[] = {
        {piSBEMQVType, 2, true, "SBEMQVTypeNotChosen",
         u"%s\u00a0: «\u00a0Type de ventilation de la zone\u00a0» tient %s, qui n'est ni «\u00a0Naturelle\u00a0» "
         u"ni «\u00a0Mécanique\u00a0»\u00a0; choisissez l'une des deux."},
        {piSBEMLightCase, 3, true, "SBEMLightCaseNotChosen",
         u"%s\u00a0: «\u00a0Informations disponibles sur l'éclairage\u00a0» tient %s, qui n'est aucune de "
         u"«\u00a0Etude d'éclairage complète effectuée\u00a0», «\u00a0Eclairage choisi mais sans calcul "
         u"complet\u00a0» et «\u00a0Les paramètres d'éclairage ne sont pas disponibles\u00a0»\u00a0; "
         u"choisissez-en une."},
        {piSBEMLightPhotoType, 2, lightControl == 1 || lightControl == 2, "SBEMLightPhotoTypeNotChosen",
         u"%s\u00a0: «\u00a0Type de commutation\u00a0» des options photoélectriques tient %s, qui n'est ni "
         u"«\u00a0Commutation\u00a0» ni «\u00a0Gradation\u00a0»\u00a0; choisissez l'une des deux."},
        {piSBEMLightControl, 4, true, "SBEMLightControlNotChosen",
         u"%s\u00a0: «\u00a0Commande de l'éclairage\u00a0» tient %s, qui n'est aucun des réglages de "
         u"«\u00a0Commutation manuelle locale\u00a0» et «\u00a0Commutation photoélectrique\u00a0»\u00a0; "
         u"cochez l'une, l'autre, les deux ou aucune."},
        {piSBEMLightTimeSwitch, 3, true, "SBEMLightTimeSwitchNotChosen",
         u"%s\u00a0: «\u00a0Type de commutation\u00a0» de la commande horaire de l'éclairage de présentation "
         u"tient %s, qui n'est aucune de «\u00a0Aucune\u00a0», «\u00a0Commutation\u00a0» et "
         u"«\u00a0Gradation\u00a0»\u00a0; choisissez-en une."},
    };
    for (const auto& c : choices)
        if (c.read && CheckListChoice(*this, c.property, c.count, c.key, c.french, failed, errors))
            return 1;
    // The text is non-empty exactly when the zone declares VentZoneHVAC 2 while no air system
    // serves it. Without an error list the check ends at once; with a list the message is added
    // and checking goes on.
    if (const QString ventilation = SBEMVentilationWithoutAirText(); !ventilation.isEmpty()) {
        failed = true;
        if (!errors)
            return 1;
        errors->append(ventilation);
    }
    if (check(SBEMChosen(piSBEMLightDFChoice) && GetSBEMLightDF() == 0, "InvalidSBEMLightDF",
              QStringLiteral("Daylight factor =0 in %s")))
        return 1;
    // Only a fan power the user can edit is his to mend; any other is what
    // the file gave and goes to the engine as it stands.
    if (check(SBEMFanPowerApplies() && SBEMChosen(piSBEMSpecificFanPowerChoice) && GetSBEMSpecificFanPower() == 0,
              "InvalidSBEMFanPower", QStringLiteral("Specific Fan Power = 0 in %s")))
        return 1;
    if (check(mechExhaust && exhaustChoice && GetSBEMSpecificExhaustFanPower() == 0,
              "InvalidSBEMFanPowerExhaust", QStringLiteral("Exhaust Specific Fan Power = 0 in %s")))
        return 1;
    if (check(mechExhaust && exhaustChoice && GetSBEMQVMEXH() == 0, "InvalidSBEMQVMMAX",
              QStringLiteral("Mechanical supply = 0 in %s")))
        return 1;
    // Mechanical exhaust alone requires an infiltration flow, with or without the exhaust
    // fan-power choice.
    if (check(mechExhaust && GetSBEMQ50Inf() == 0, "InvalidSBEMQ50Inf",
              QStringLiteral("Infiltration flow rate = 0 in %s")))
        return 1;
    // Lighting case 1 needs both wattage and design lux, case 2 needs a ballast efficacy, and case
    // 0 needs a light type other than -1.
    if (check(lightCase == 1 && (GetSBEMLightActWatt() == 0 || GetSBEMLightLuxDesign() == 0),
              "InvalidFulllighting", QStringLiteral("Full lighting design not completed in %s")))
        return 1;
    if (check(lightCase == 2 && GetSBEMLampBallastEff() == 0, "InvalidlightingChosen",
              QStringLiteral("Lighting not full calculated not completed in %s")))
        return 1;
    if (check(lightCase == 0 && GetSBEMLightType() == -1, "InvalidlightingCaseUnknown",
              QStringLiteral("Lighting parameters not completed in %s")))
        return 1;
    if (check(SBEMChosen(piSBEMLightDisplayEff) && GetSBEMLampEffDl() == 0, "InvalidSBEMLampEff",
              QStringLiteral("Average lamp and ballast efficacy = 0 in %s")))
        return 1;
    return failed ? 1 : 0;
}

// ---- Services of other units --------------------------------------------------------------

void TElemZoneHeated::SetServices(const TZoneHeatedServices& services) { g_services = services; }

const TZoneHeatedServices& TElemZoneHeated::Services() { return g_services; }

double TElemZoneHeated::DesignHeatingPower()
{
    // Without the service the design power is 0.
    return g_services.DesignHeatingPower ? g_services.DesignHeatingPower(*this) : 0;
}

int TElemZoneHeated::SBEMActivityNumber() const
{
    return g_services.SBEMActivityNumber ? g_services.SBEMActivityNumber(*this) : -1;
}

// The building's direct child that bears the guid (no recursion, no trash).
TElement* TElemZoneHeated::FindLinkedHVAC() const
{
    // An empty guid or no building gives nullptr, and no search is made.
    const QString guid = GetSBEMZoneSelectedHVAC();
    TElemBuilding* building = ProjectBuilding();
    if (guid.isEmpty() || !building)
        return nullptr;
    return building->FindByGuid(guid, 0);
}

TElement* TElemZoneHeated::FindLinkedDHW() const
{
    const QString guid = GetSBEMZoneSelectedDHW();
    TElemBuilding* building = ProjectBuilding();
    if (guid.isEmpty() || !building)
        return nullptr;
    return building->FindByGuid(guid, 0);
}

// ---- SBEM queries ---------------------------------------------------------------------

const double SBEMJunctionPsiDefaults[SBEMJunctionKindCount] = {
    0.6, 1.15, 0.25, 0.07, 1.27, 1.27, 1.27, 0, 0.12, 0.28, 0.09, 0.18, 0.53, 0.21, 0.2,
};

namespace {

// Entered value, its own check flag and the flag that halves the default, by
// junction kind (kind 7 has none).
struct TJunctionProps {
    int Value;
    int Checked;
    int Halving;
};
using ZH = TElemZoneHeated;
// Rows follow the kind numbers 0 to 14, in the same order as SBEMJunctionPsiDefaults. Row 7 holds
// -1 indices, and ValidJunctionKind keeps every caller from reading it.
const TJunctionProps kJunctionProps[SBEMJunctionKindCount] = {
    {ZH::piSBEMJNCT_ROOF_WALL_MC, ZH::piSBEMJNCT_ROOF_WALL_MCChecked, ZH::piSBEMJNCT_ROOF_WALL_MCMCRMA},
    {ZH::piSBEMJNCT_WALL_GRND_MC, ZH::piSBEMJNCT_WALL_GRND_MCChecked, ZH::piSBEMJNCT_WALL_GRND_MCMCRMA},
    {ZH::piSBEMJNCT_WALL_WALL_MC, ZH::piSBEMJNCT_WALL_WALL_MCChecked, ZH::piSBEMJNCT_WALL_WALL_MCMCRMA},
    {ZH::piSBEMJNCT_WALL_FLR_MC, ZH::piSBEMJNCT_WALL_FLR_MCChecked, ZH::piSBEMJNCT_WALL_FLR_MCMCRMA},
    {ZH::piSBEMJNCT_LINTEL_MC, ZH::piSBEMJNCT_LINTEL_MCChecked, ZH::piSBEMJNCT_LINTEL_MCMCRMA},
    {ZH::piSBEMJNCT_SILL_MC, ZH::piSBEMJNCT_SILL_MCChecked, ZH::piSBEMJNCT_SILL_MCMCRMA},
    {ZH::piSBEMJNCT_JAMB_MC, ZH::piSBEMJNCT_JAMB_MCChecked, ZH::piSBEMJNCT_JAMB_MCMCRMA},
    {-1, -1, -1},
    {ZH::piSBEMJNCT_ROOF_WALL, ZH::piSBEMJNCT_ROOF_WALLChecked, ZH::piSBEMJNCT_ROOF_WALLMCRMA},
    {ZH::piSBEMJNCT_WALL_GRND, ZH::piSBEMJNCT_WALL_GRNDChecked, ZH::piSBEMJNCT_WALL_GRNDMCRMA},
    {ZH::piSBEMJNCT_WALL_WALL, ZH::piSBEMJNCT_WALL_WALLChecked, ZH::piSBEMJNCT_WALL_WALLMCRMA},
    {ZH::piSBEMJNCT_WALL_FLR, ZH::piSBEMJNCT_WALL_FLRChecked, ZH::piSBEMJNCT_WALL_FLRMCRMA},
    {ZH::piSBEMJNCT_LINTEL, ZH::piSBEMJNCT_LINTELChecked, ZH::piSBEMJNCT_LINTELMCRMA},
    {ZH::piSBEMJNCT_SILL, ZH::piSBEMJNCT_SILLChecked, ZH::piSBEMJNCT_SILLMCRMA},
    {ZH::piSBEMJNCT_JAMB, ZH::piSBEMJNCT_JAMBChecked, ZH::piSBEMJNCT_JAMBMCRMA},
};

bool ValidJunctionKind(int kind) { return kind >= 0 && kind < SBEMJunctionKindCount && kind != 7; }

} // namespace

void TElemZoneHeated::SBEMActivityName(QString& text) const
{
    text = g_services.SBEMActivityName ? g_services.SBEMActivityName(*this) : QString();
}

bool TElemZoneHeated::SBEMChosen(int choiceProperty) const
{
    return IsChosen(*this, choiceProperty);
}

double TElemZoneHeated::EffectiveFanPower() const
{
    // An unchosen fan power falls back to the property's table default, not to the entered figure.
    if (SBEMChosen(piSBEMSpecificFanPowerChoice))
        return GetSBEMSpecificFanPower();
    return PropertyInfo(piSBEMSpecificFanPower).Default.realValue();
}

bool TElemZoneHeated::SBEMVentilationFromHVAC() const
{
    // A declared 2 means ventilation from the system, and a declared 1 means not from it. Any
    // other value defers to whether an air system serves the zone.
    const int declared = GetSBEMVentZoneHVAC();
    if (declared == 1 || declared == 2)
        return declared == 2;
    return SBEMServedByAirSystem();
}

bool TElemZoneHeated::SBEMServedByAirSystem() const
{
    return g_services.ServedByAirSystem && g_services.ServedByAirSystem(*this);
}

bool TElemZoneHeated::SBEMVentilationFromSystemWithoutAir() const
{
    return GetSBEMVentZoneHVAC() == 2 && !SBEMServedByAirSystem();
}

QString TElemZoneHeated::SBEMVentilationWithoutAirText() const
{
    if (!SBEMVentilationFromSystemWithoutAir())
        return QString();
    const TElement* hvac = FindLinkedHVAC();
    // The message names the linked system when one is found, and a translated placeholder
    // otherwise.
    const QString system = hvac ? hvac->Name()
                                : TranslateText(QStringLiteral("SBEMNoHVACSystem"), QStringLiteral(u"aucun"));
    return FormatText(TranslateText(QStringLiteral("staErrSBEMVentFromSystemWithoutAir"),
                                    QStringLiteral(u"%s\u00a0: sa ventilation est déclarée fournie par son système "
                                                   u"CVC (%s), qui ne déplace pas d'air\u00a0; le moteur recevrait "
                                                   u"VENT-ZONE-HVAC = HVAC sans ventilation. Choisissez la source de "
                                                   u"sa ventilation ou un système qui déplace de l'air.")),
                      {Variant(Name()), Variant(system)});
}

bool TElemZoneHeated::SBEMFanPowerApplies() const
{
    // Fan power applies only when the ventilation does not come from the HVAC system and the
    // ventilation type is 1.
    return !SBEMVentilationFromHVAC() && GetSBEMQVType() == 1;
}

double TElemZoneHeated::DefaultJunctionPsi(int kind) const
{
    if (!ValidJunctionKind(kind))
        return 0;
    // Kind 0 gives 0.6, or 0.3 when its halving flag is chosen; kind 7 and kinds out of range give
    // 0.
    const double psi = SBEMJunctionPsiDefaults[kind];
    // One flag is declared as a real; all are read as the window reads them.
    return SBEMChosen(kJunctionProps[kind].Halving) ? psi / 2 : psi;
}

void TElemZoneHeated::DefaultJunctionPsiText(int kind, QString& text) const
{
    // The text follows the locale's decimal point, so 0.3 becomes "0,3" under a comma locale.
    text = FloatToText(DefaultJunctionPsi(kind));
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        text.replace(QLatin1Char('.'), point);
}

bool TElemZoneHeated::JunctionProperties(int kind, int& value, int& checked, int& halving)
{
    // An invalid kind returns false and leaves all three outputs untouched.
    if (!ValidJunctionKind(kind))
        return false;
    value = kJunctionProps[kind].Value;
    checked = kJunctionProps[kind].Checked;
    halving = kJunctionProps[kind].Halving;
    return true;
}

double TElemZoneHeated::JunctionPsi(int kind) const
{
    if (!ValidJunctionKind(kind))
        return 0;
    const TJunctionProps& p = kJunctionProps[kind];
    // An entered value counts only while its check flag is chosen, and an unreadable entry gives
    // 0. Otherwise the default applies, halved or not.
    if (SBEMChosen(p.Checked))
        return GetFloat(p.Value, 0);
    return DefaultJunctionPsi(kind);
}

void TElemZoneHeated::WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn)
{
    // Without the service nothing is written and goOn is left as it is.
    if (g_services.WriteSBEMObject)
        g_services.WriteSBEMObject(*this, context, writer, goOn);
}

void TElemZoneHeated::ReadSBEMProperty(const QString& key, const QString& value,
                                       TSBEMDataReaderCustom& reader)
{
    // Without the service every key is ignored, and nothing is logged.
    if (g_services.ReadSBEMProperty)
        g_services.ReadSBEMProperty(*this, key, value, reader);
}
