// The building element: properties, project keys, tree rules, checks, the
// calculation queries and the building's part of the SBEM export.
#include "uElemBuilding.h"
#include "uChoice.h"

#include "uCoreServices.h"
#include "uElementFile.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uModels.h"
#include "uNormTables.h"
#include "uPropertyCaption.h"
#include "uReportServices.h"
#include "uSBEMCustom.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Implements the building element at the root of a project's tree: its property values and legacy
// keys, which children it may hold for a calculation type, its checks before a calculation, its
// calculation queries, and its part of an SBEM data file in both directions. Check runs structural
// checks first, then CheckHeldFigures for figure ranges and list choices, and the station lookup
// last. WriteSBEM writes the building's own keys through WriteSBEMObject, then its children in an
// order where each linked system comes before the elements it serves. The export and
// ReadSBEMProperty both rely on callbacks in g_sbemServices, set through SetSBEMServices, for
// building types, weather sites and zones without HVAC.
HV_DEFINE_ELEMENT_CLASS(TElemBuilding, TElement)
HV_DEFINE_PROPERTIES(TElemBuilding, TElement, TELEMBUILDING_PROPS)

namespace {

// Callbacks shared by every building and empty until SetSBEMServices fills them; each use below
// tests the callback before calling it.
TBuildingSBEMServices g_sbemServices;

// The keys that a copy has always carried, in their historical order; the
// other keys follow in table order.
using B = TElemBuilding;
// CopyPropertiesTo copies these indices one by one first, then every other index from 0 up to
// kPropEnd, so an index listed here is not copied a second time.
const int kCopyFirst[] = {
    B::piBefore1990, B::pibLuxembourg, B::piAltitude, B::piAuteur_proj1, B::piAuteur_proj2,
    B::piBatArea, B::pibatCity, B::piBatHeight, B::piBatOrientation, B::pibatPostalcode,
    B::piBuildingExplanations, B::piBuildingNb, B::piBuildingObservations, B::piBureauCity,
    B::piBureauPostalcode, B::piC_Inc, B::piCanton, B::piCat_Trv, B::piColab_Resp,
    B::piE_mail_aut, B::piE_mail_bureau, B::piE_mail_Maitre, B::piElectricHeatingPourc,
    B::piF_Utile, B::piFax_aut, B::piFax_bureau, B::piFax_Maitre, B::piRound, B::piLocalite,
    B::piMaitre_Ouvr1, B::piMaitre_Ouvr2, B::piMaitreCity, B::piMaitrePostalcode, B::piN_Permis,
    B::piName_bureau, B::piNom_Coll_Res, B::piNormForCalculus, B::piperiod_First_Month,
    B::piperiod_Last_Month, B::piRenewableContribution, B::piRep_Maitre, B::piSBEMActNot,
    B::piSBEMBatType, B::piSBEMBRStage, B::piSBEMCompliance, B::piSBEMDataVersion,
    B::piSBEMElecPowerFactor, B::piSBEMLightMeteringProvision, B::piSBEMLightMeteringWarn,
    B::piSBEMWeather, B::piSoil_Cond, B::piSolar_Heating, B::piStation, B::piT_Init,
    B::piTel_Auteur_P, B::piTel_bureau, B::piTel_Maitre_O, B::piTI_Art7Text, B::piTI_e,
    B::piTI_f, B::piType_Perf, B::piType_Periode, B::piVentilationElectricNeeds,
};

// The texts of the three power-factor classes, indexed by the stored piSBEMElecPowerFactor value
// 0..2; the export writes an entry and the import matches against the same list, so the two stay
// in step.
const char* const kPowerFactorClasses[3] = {"<0.9", "0.9 to 0.95", ">0.95"};

// True only for an index into the norm tables such as NormFamilies, so negative or too-large types
// are refused before any lookup.
bool ValidCalcType(int calcType) { return calcType >= 0 && calcType < NormTypeCount; }

// Counts children whose class is kind's class or derives from it (IsA); returns 0 when no class is
// registered for kind.
int CountChildrenOf(const QList<TElement*>& children, TElementType kind)
{
    const TElementClass* cls = ElementInfo(kind).ElementClass;
    if (!cls)
        return 0;
    return static_cast<int>(std::count_if(children.begin(), children.end(),
                                          [cls](const TElement* c) { return c->IsA(*cls); }));
}

// Ordinal comparison with ASCII letters upper-cased.
int CompareTextAscii(const QString& a, const QString& b)
{
    // Both sides are upper-cased first, so "abc" and "ABC" compare equal while non-ASCII letters
    // keep their case; the result is then reduced to -1, 0 or 1.
    const int r = UpperAscii(a).compare(UpperAscii(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Orders two elements by the name of the system each is linked to, then by their own names. An
// element with no system sorts before one that has a system; elements sharing one system, or both
// with none, fall through to the name comparison. Example: a unlinked and b linked to a system
// gives -1.
int CompareBySystem(const TElement* a, const TElement* b, const TElement* systemA,
                    const TElement* systemB)
{
    int result = 0;
    if (systemA != systemB) {
        if (!systemA)
            result = -1;
        else if (!systemB)
            result = 1;
        else
            result = CompareTextAscii(systemA->Name(), systemB->Name());
    }
    if (result == 0)
        result = CompareTextAscii(a->Name(), b->Name());
    return result;
}

// The HVAC system a zone is linked to, or null when the element does not implement ILinkedHVAC or
// has no link.
TElement* LinkedHVAC(const TElement* zone)
{
    const auto* linked = dynamic_cast<const ILinkedHVAC*>(zone);
    return linked ? linked->FindLinkedHVAC() : nullptr;
}

// The hot-water system a collector feeds, or null when the element does not implement ILinkedDHW
// or has no link.
TElement* LinkedDHW(const TElement* collector)
{
    const auto* linked = dynamic_cast<const ILinkedDHW*>(collector);
    return linked ? linked->GetDHWSystem() : nullptr;
}

// Looks up the named station's climate in the core's station library; false when there is no core,
// no library, or no such station.
bool FindStation(const QString& name, TStationClimate& climate, TKeptReading reading)
{
    const TCoreServices* core = Core();
    const IStationLibrary* stations = core ? core->StationLibrary() : nullptr;
    return stations && stations->StationClimate(name, climate, reading);
}

// A code that indexes one of the SBEM tables: EConvertError when it does not.
int CheckedCode(const QString& key, int value, int count)
{
    // Valid codes run 0..count-1; e.g. value 4 with count 4 throws with the text "key : 4 (0..3)".
    if (value < 0 || value >= count)
        throw EConvertError(QStringLiteral("%1 : %2 (0..%3)")
                                .arg(key, QString::number(value), QString::number(count - 1)));
    return value;
}

} // namespace

// ---- Property values ----------------------------------------------------------------

QString TElemBuilding::TypedValue(int index, KindTag<pkText>) const
{
    // Text properties default to an empty string; the numeric kinds below fall back to the default
    // in the property table.
    return GetText(index, QString());
}

int TElemBuilding::TypedValue(int index, KindTag<pkInt>) const
{
    return GetInt(index, PropertyInfo(index).Default.intValue());
}

double TElemBuilding::TypedValue(int index, KindTag<pkReal>) const
{
    return GetFloat(index, PropertyInfo(index).Default.realValue());
}

Variant TElemBuilding::TypedValue(int index, KindTag<pkRealList>) const
{
    return GetList(index, PropertyInfo(index).Default);
}

// ---- Identity -----------------------------------------------------------------------

QString TElemBuilding::EditorFormClass() const { return QStringLiteral("TfmBuilding"); }

QString TElemBuilding::DefaultName() const
{
    return TranslateText(QStringLiteral("building"), QStringLiteral(u"Bâtiment"));
}

void TElemBuilding::InitInstance(TElement* parent)
{
    TElement::InitInstance(parent);
    // -1 marks each legacy key as not read yet; the calculation type is derived only once both
    // have been read.
    m_legacyDefaultNorm = -1;
    m_legacyTypeCtrl = -1;
}

// ---- Project keys -------------------------------------------------------------------

bool TElemBuilding::ReadLegacyProperty(const QString& key, const QString& value)
{
    // Base-class keys and the period keys are tried first; only keys neither handles reach
    // default_norm and type_ctrl.
    if (TElement::ReadLegacyProperty(key, value))
        return true;
    if (ReadLegacyPeriod(piperiod_First_Month, piperiod_Last_Month, key, value))
        return true;
    const bool defaultNorm = SameTextAscii(key, QStringLiteral("default_norm"));
    if (!defaultNorm && !SameTextAscii(key, QStringLiteral("type_ctrl")))
        return false;
    bool ok = false;
    // A value that does not parse as a decimal number counts as 0, so the key still counts as
    // read.
    int number = TrimBlanks(value).toInt(&ok, 10);
    if (!ok)
        number = 0;
    (defaultNorm ? m_legacyDefaultNorm : m_legacyTypeCtrl) = number;
    // -1 is the mark of a key not read, whatever the file says.
    if (m_legacyDefaultNorm != -1 && m_legacyTypeCtrl != -1)
        DeriveLegacyCalcType();
    // The key is consumed even when the other legacy key has not arrived yet, so their order in
    // the file does not matter.
    return true;
}

// Maps the two legacy keys to one calculation type: default_norm 0 keeps type_ctrl when it is
// 0..3, else 0; default_norm 1 gives 4, 2 gives 5, anything else 0. Example: default_norm 0 with
// type_ctrl 7 gives 0, and default_norm 2 gives 5 whatever type_ctrl holds.
void TElemBuilding::DeriveLegacyCalcType()
{
    int calcType = 0;
    switch (m_legacyDefaultNorm) {
    case 0: calcType = m_legacyTypeCtrl >= 0 && m_legacyTypeCtrl <= 3 ? m_legacyTypeCtrl : 0; break;
    case 1: calcType = 4; break;
    case 2: calcType = 5; break;
    default: calcType = 0; break;
    }
    // Stored through ParseValue as text, the same path a key read from the file takes.
    ParseValue(piNormForCalculus, QString::number(calcType));
}

void TElemBuilding::WriteHeader(const QString& indent, TBlockWriter& file)
{
    TElement::WriteHeader(indent, file);
    const TCoreServices* core = Core();
    // The project file name follows the base header under the key File; an empty value is written
    // when there is no core.
    WriteKeyValue(file, QStringLiteral("File"), indent,
                  core ? core->ProjectFileName() : QString());
}

// The base copy runs first; a destination that is not a building then raises EConvertError naming
// it, after the base copy has already run. A null destination stops after the base copy.
void TElemBuilding::CopyPropertiesTo(TElement* destination) const
{
    TElement::CopyPropertiesTo(destination);
    if (!destination)
        return;
    if (!dynamic_cast<TElemBuilding*>(destination)) {
        QString text = TranslateText(QStringLiteral("notABuilding"),
                                     QStringLiteral(u"«\u00a0%s\u00a0» n'est pas un bâtiment"));
        text.replace(QStringLiteral("%s"), destination->Name());
        throw EConvertError(text);
    }
    // One flag per property index, so the second loop skips the indices kCopyFirst already
    // handled.
    bool copied[kPropEnd] = {};
    for (const int index : kCopyFirst) {
        CopyPropertyRange(destination, index, index + 1);
        copied[index] = true;
    }
    for (int index = 0; index < kPropEnd; ++index)
        if (!copied[index])
            CopyPropertyRange(destination, index, index + 1);
}

// ---- Tree rules ---------------------------------------------------------------------

TElementType TElemBuilding::CountByType(TElementTypeCounters& counters) const
{
    // Counters are cleared before counting, so the building's count starts from zero instead of
    // adding to earlier values.
    counters.fill(0);
    return TElement::CountByType(counters);
}

// Chooses the allowed child kinds from the norm family of calcType. In nfSBEM the building takes
// heated zones, solar collectors and the kinds eltElemSysHotWater through eltElemSysCHP; in any
// other family the zone kinds eltElemZoneHeated through eltElemZoneOther, solar collectors and
// storage tanks. The ranges depend on the order of TElementType; an invalid calcType allows
// nothing.
bool TElemBuilding::AllowsChildType(int calcType, TElementType kind) const
{
    if (!ValidCalcType(calcType))
        return false;
    if (NormFamilies[calcType] == nfSBEM)
        return kind == eltElemZoneHeated || kind == eltElemSolarCaptor
               || (kind >= eltElemSysHotWater && kind <= eltElemSysCHP);
    return (kind >= eltElemZoneHeated && kind <= eltElemZoneOther) || kind == eltElemSolarCaptor
           || kind == eltElemSolarStock;
}

bool TElemBuilding::CanContain(const TElementClass* cls) const
{
    if (!cls)
        return false;
    const TCoreServices* core = Core();
    // The core's calculation type is used when there is a core, otherwise the building's own
    // setting.
    const int calcType = core ? core->CalcType() : CalcType();
    bool result = AllowsChildType(calcType, cls->Type);
    // At most one storage tank and one CHP unit, the trash included.
    if (result && (cls->Type == eltElemSolarStock || cls->Type == eltElemSysCHP))
        result = !HasChildOfClass(cls);
    return result;
}

// Searches the trash as well as the live children, so a deleted storage tank or CHP unit still
// blocks adding a second one.
bool TElemBuilding::HasChildOfClass(const TElementClass* cls) const
{
    if (!cls)
        return false;
    for (const TElement* c : Children())
        if (c->IsA(*cls))
            return true;
    for (const TElement* c : TrashList())
        if (c->IsA(*cls))
            return true;
    return false;
}

// Direct children only; zones nested deeper are not collected.
QList<TElement*> TElemBuilding::HeatedZones() const
{
    QList<TElement*> zones;
    const TElementClass* cls = ElementInfo(eltElemZoneHeated).ElementClass;
    if (!cls)
        return zones;
    for (TElement* c : Children())
        if (c->IsA(*cls))
            zones.append(c);
    return zones;
}

void TElemBuilding::ValueWritten(int index)
{
    TElement::ValueWritten(index);
    // Only a real change of the calculation type on a building that is not a model reaches the
    // zones; rewriting the same value leaves them alone.
    if (index != piNormForCalculus || !LastWriteChangedValue() || IsModel())
        return;
    const int calcType = CalcType();
    for (TElement* zone : HeatedZones())
        zone->CalcTypeChanged(calcType);
}

// Reads another building's child blocks up to its END line: a BEGIN line starts a child read,
// key-value lines are skipped, any other line raises a damaged-line error, and running out of
// lines without END raises a not-ended error.
void TElemBuilding::ImportChildBlocks(TBlockReader& file)
{
    while (!file.AtEnd()) {
        const QString line = TrimBlanks(file.ReadLine());
        QString rest = line;
        const QString word = UpperAscii(NextToken(rest, QStringLiteral(" \t")));
        if (word == QLatin1String("END"))
            return;
        if (word != QLatin1String("BEGIN")) {
            if (!IsBlockValueLine(line))
                RaiseDamagedLine(file);
            continue;   // the other building's own keys are not taken over
        }
        ReadChildBlock(file, rest);
    }
    RaiseBlockNotEnded(file);
}

// ---- Checks -------------------------------------------------------------------------

// A station the user chooses settles a station the program put in place.
bool TElemBuilding::SettlesImportCheck(int index) const
{
    return index == piStation;
}

// Runs every check for calcType and returns 1 when any failed, 0 otherwise. Each check whose call
// returns true ends the method at once; in the model loop a null list returns at the first model
// with messages, while a list collects them and checking goes on.
int TElemBuilding::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    // Counted once here; the two zone limits and the at-least-one check below all use this count.
    const int heatedZones = static_cast<int>(HeatedZones().size());
    const int hvacSystems = CountChildrenOf(Children(), eltElemSysHVAC);
    const TCoreServices* core = Core();

    // A calculation type outside the norm table cannot be calculated.
    const bool validType = ValidCalcType(calcType) && ValidCalcType(CalcType());
    if (CheckMessage(!validType, failed, errors, QStringLiteral("InvalidCalcType"),
                     QStringLiteral(u"Type de calcul inconnu dans %s")))
        return 1;
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    // Values put in place in the project's models wait on the list too,
    // each line naming its model, until the user has seen them.
    if (core) {
        const TModelList& models = core->Models();
        for (int i = 0; i < models.Count(); ++i) {
            const TElement* model = models.Entry(i)->Model();
            const QStringList marks = model ? model->ImportCheckMessages(calcType) : QStringList();
            if (marks.isEmpty())
                continue;
            failed = true;
            if (!errors)
                return 1;
            errors->append(marks);
        }
    }
    // -1 for an invalid type, so the nfSIA test below cannot match it.
    const int family = ValidCalcType(calcType) ? NormFamilies[calcType] : -1;

    // Calculation types 2 and 3 allow at most four heated zones; five heated zones fail here.
    if ((calcType == 2 || calcType == 3)
        && CheckMessage(heatedZones > 4, failed, errors, QStringLiteral("Minergie"),
                        QStringLiteral(u"Minergie permet au maximum 4 zones chauffées")))
        return 1;
    // The E1 form limit applies only when that report option is on and the type's family is nfSIA.
    if (core && core->E1ReportOption() && family == nfSIA
        && CheckMessage(heatedZones > 4, failed, errors, QStringLiteral("E1"),
                        QStringLiteral(u"Le formulaire E1 permet au maximum 4 zones chauffées")))
        return 1;
    if (CheckMessage(heatedZones == 0, failed, errors, QStringLiteral("AtLeastOneZH"),
                     QStringLiteral(u"Il faut au minimum une zone chauffée")))
        return 1;
    // Type 6 also needs a valid building type, at least one HVAC system among the direct children,
    // and a valid choice for each of four lists.
    if (calcType == 6) {
        if (CheckMessage(GetSBEMBatType() < 0, failed, errors, QStringLiteral("InvalidSBEMBatType"),
                         QStringLiteral("Invalid building type in %s")))
            return 1;
        if (CheckMessage(hvacSystems == 0, failed, errors, QStringLiteral("InvalidSBEMNbHVSC"),
                         QStringLiteral("At least 1 HVAC is needed in %s")))
            return 1;
        // A choice among the options of a window holds the index of one of
        // them; any other value (a project written elsewhere) selects none
        // in the window, and the engine is not run on a reading of it.
        const struct {
            int property;
            int count;
            const char* key;
            const char16_t* french;
        } choices[] = {
            {piSBEMActNot, 2, "SBEMActNotNotChosen",
             u"%s\u00a0: «\u00a0Le bâtiment est\u00a0» tient %s, qui n'est ni «\u00a0Réel\u00a0» "
             u"ni «\u00a0De référence\u00a0»\u00a0; choisissez l'un des deux."},
            {piSBEMBRStage, 2, "SBEMBRStageNotChosen",
             u"%s\u00a0: «\u00a0Stade du bâtiment lors de l'analyse\u00a0» tient %s, qui n'est ni "
             u"«\u00a0Tel que conçu\u00a0» ni «\u00a0Tel que construit\u00a0»\u00a0; choisissez l'un des deux."},
            {piSBEMElecPowerFactor, 3, "SBEMElecPowerFactorNotChosen",
             u"%s\u00a0: «\u00a0Facteur de puissance électrique du bâtiment\u00a0» tient %s, qui n'est "
             u"aucun de «\u00a0<0.9\u00a0», «\u00a00.9 à 0.95\u00a0» et «\u00a0>0.95\u00a0»\u00a0; choisissez-en un."},
            {piSBEMCompliance, 4, "SBEMComplianceNotChosen",
             u"%s\u00a0: «\u00a0Compliance document\u00a0» tient %s, qui n'est aucun de «\u00a0England and Wales "
             u"Building Regulations Part L\u00a0», «\u00a0Scottish Building Regulations Section 6\u00a0», "
             u"«\u00a0Northern Ireland Building Regulations Part F\u00a0» et «\u00a0EPBD Asset Rating\u00a0»\u00a0; "
             u"choisissez-en un."},
        };
        // count is the number of options of each list, e.g. three for the power factor and four
        // for the compliance document, the same counts CheckedCode uses during export.
        for (const auto& c : choices)
            if (CheckListChoice(*this, c.property, c.count, c.key, c.french, failed, errors))
                return 1;
    }
    if (CheckHeldFigures(calcType, failed, errors))
        return 1;
    TStationClimate climate;
    // The station must be found in the library for every calculation type, not only for those
    // whose altitude comes from it.
    if (CheckMessage(!FindStation(GetStation(), climate, KeptReading()), failed, errors,
                     QStringLiteral("MissingMeteo"),
                     QStringLiteral(u"Il n'y a pas de station météo definis")))
        return 1;
    return failed ? 1 : 0;
}

// reads refers to itself so it can recurse into each element's children; std::any_of stops at the
// first hit, and starting from Children leaves the trash unvisited.
bool TElemBuilding::ReadsSoilConductivity() const
{
    // Against the ground (Against_P 1) with the ground's own terms (GroundCalc
    // 0), a surface of any zone reads it; the models and the trash do not.
    const std::function<bool(const TElement*)> reads = [&reads](const TElement* element) {
        // An element lacking either property gets a negative index here and so never matches.
        const int against = element->PropertyIndex(QStringLiteral("Against_P"));
        const int ground = element->PropertyIndex(QStringLiteral("GroundCalc"));
        if (against >= 0 && ground >= 0 && element->GetInt(against, 0) == 1 && element->GetInt(ground, 0) == 0)
            return true;
        const QList<TElement*> children = element->Children();
        return std::any_of(children.cbegin(), children.cend(), reads);
    };
    const QList<TElement*> children = Children();
    return std::any_of(children.cbegin(), children.cend(), reads);
}

// Checks each figure the chosen type reads against its range, then type 3's design days, then the
// list choices; returns true when a check asks to stop. ticino and annexG apply only to type 1 and
// need report services on the core, annexE only to type 5 with them.
bool TElemBuilding::CheckHeldFigures(int calcType, bool& failed, QStringList* errors) const
{
    const auto* reports = dynamic_cast<const IReportServices*>(Core());
    const bool ticino = calcType == 1 && reports && reports->ReportTicino();
    const bool annexG = calcType == 1 && reports && reports->ReportAnnexG();
    const bool italy = calcType == 5;
    const bool annexE = italy && reports && reports->ReportItalyAnnexE();
    const bool sia = calcType >= 0 && calcType <= 5;   // every type the balance runs for
    // HUGE_VAL as the upper bound means the figure has no upper limit.
    constexpr double none = HUGE_VAL;

    // The ranges of the fields (the efficiencies of the Italian form up to
    // 110 %, its useful efficiencies and the annex's share up to 100 %;
    // otherwise what the figure can be: a conductivity and a useful fraction
    // above 0, the other figures not negative). An Italian efficiency or
    // power of 0 is one not entered, which its form says; an engine file
    // that gives no building area leaves 0, which the engine gets as given.
    const struct {
        int property;
        // The middle flag is true for each figure that may be 0 and false for the two that must be
        // above 0, as the ranges above describe.
        TFigureRange range;
        // Whether the chosen calculation uses the figure; figures not read are skipped entirely.
        bool read;
    } figures[] = {
        {piAltitude, {0, true, none}, sia},
        {piF_Utile, {0, false, none}, calcType >= 0 && calcType <= 4},
        {piSoil_Cond, {0, false, none}, sia && ReadsSoilConductivity()},
        {piBatHeight, {0, true, none}, calcType == 6},
        {piBatArea, {0, true, none}, calcType == 6},
        {piBatOrientation, {0, true, none}, calcType == 6},
        {piUNIPotUtile, {0, true, none}, italy},
        {piUNIRendProd, {0, true, 1.1}, italy},
        {piUNIRendReg, {0, true, 1.1}, italy},
        {piUNIRendDistr, {0, true, 1.1}, italy},
        {piUNIRendEmm, {0, true, 1.1}, italy},
        {piUNIRendProg100, {0, true, 1}, annexE},
        {piUNIRendProg30, {0, true, 1}, annexE},
        {piUNINumLive, {0, true, none}, annexE},
        {piUNIRegClimNum, {0, true, none}, annexE},
        {piUNIRegAutTempNum, {0, true, none}, annexE},
        {piUNIDispContNum, {0, true, none}, annexE},
        {piUNITermErogNum, {0, true, none}, annexE},
        {piUNITermErogPot, {0, true, none}, annexE},
        {piUNINro1, {0, true, none}, annexE},
        {piUNINro2, {0, true, none}, annexE},
        {piUNINro3, {0, true, none}, annexE},
        {piUNINro4, {0, true, none}, annexE},
        {piUNINro5, {0, true, none}, annexE},
        {piUNINro6, {0, true, none}, annexE},
        {piTI_E3Est, {0, true, none}, ticino},
        {piTI_E3funz, {0, true, none}, ticino},
        {piTI_E4Pot, {0, true, none}, ticino},
        {piTI_E5Pot1, {0, true, none}, ticino},
        {piTI_E5Pot2, {0, true, none}, ticino},
        {piTI_E6SRE, {0, true, none}, ticino},
        {piTI_E6Lim, {0, true, none}, ticino},
        {piTI_E6Fabb, {0, true, none}, ticino},
        {piTI_E10Num, {0, true, none}, ticino},
        {piTI_E11Pot, {0, true, none}, ticino},
        {piElectricHeatingPourc, {0, true, 1}, annexG},
        {piVentilationElectricNeeds, {0, true, none}, annexG},
        {piRenewableContribution, {0, true, none}, annexG},
    };
    for (const auto& f : figures) {
        if (!f.read)
            continue;
        // Only numeric values are range-checked; a held value that is not a number is passed over
        // here.
        const Variant held = EffectiveValue(f.property);
        if (held.isNumber()
            && CheckFigureRange(*this, PropertyInfo(f.property).Key, held.toReal(), f.range, failed, errors))
            return true;
    }

    // The Minergie-P design days: a temperature of -100 to 100 °C, radiation
    // not negative; each named by its day and its row.
    if (calcType == 3) {
        const Variant days = EffectiveValue(piMinergiePWetter);
        static const char* const rowKeys[6][2] = {
            {"MinPTaMin", "Température extérieure min. Ta [°C]"}, {"MinPINorth", "Rayonnement nord [W/m²]"},
            {"MinPIEast", "Rayonnement est [W/m²]"},              {"MinPIWest", "Rayonnement ouest [W/m²]"},
            {"MinPISouth", "Rayonnement sud [W/m²]"},            {"MinPIHor", "Rayonnement horizontal [W/m²]"}};
        // At most 12 entries are checked: 0..5 are day A and 6..11 day B, each day a temperature
        // followed by five radiations. Example: index 7 is day B, row 1, north radiation.
        for (int i = 0; days.isArray() && i < std::min(12, static_cast<int>(days.count())); ++i) {
            const Variant& item = days.at(i);
            if (!item.isNumber())
                continue;
            const double x = item.toReal();
            // Rows 0 and 6 are temperatures and bounded on both sides; radiation rows only have a
            // lower bound of 0.
            const bool temperature = i % 6 == 0;
            const bool low = temperature ? x < -100 : x < 0;
            const bool high = temperature && x > 100;
            // Only a value IsBuildingFigure accepts and that lies outside its range goes on; e.g.
            // a temperature of -120 is reported against ">= -100" and a radiation of -5 against
            // ">= 0".
            if (!IsBuildingFigure(x) || !(low || high))
                continue;
            // The caption joins the property's caption, the day and the row, so the message names
            // the exact cell.
            const QString caption = TableFieldCaption(
                {PropertyCaption(*this, piMinergiePWetter),
                 i < 6 ? TranslatedCaption(QStringLiteral("MinPDayA"), QStringLiteral("Jour de dimensionnement A"))
                       : TranslatedCaption(QStringLiteral("MinPDayB"), QStringLiteral("Jour de dimensionnement B")),
                 TranslatedCaption(QLatin1String(rowKeys[i % 6][0]), QString::fromUtf8(rowKeys[i % 6][1]))});
            const QString bound = low ? (temperature ? QStringLiteral(">= -100") : QStringLiteral(">= 0"))
                                      : QStringLiteral("<= 100");
            if (CheckNamedFigureBound(*this, true, caption, FigureText(x), bound, failed, errors))
                return true;
        }
    }

    // The choices of the window's lists, each the number of one of its
    // options: the months of a period the user sets, the type of works, the
    // required performance where it counts.
    const auto options = [](const char* key, const char* const french[], int count, int first) {
        QList<TListOption> list;
        for (int i = 0; i < count; ++i)
            list.append({first + i, TranslatedCaption(QLatin1String(key) + QString::number(i), QString::fromUtf8(french[i]))});
        return list;
    };
    static const char* const months[12] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                           "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    static const char* const works[4] = {"Bâtiment neuf", "Transformation", "Adjonction à un bâtiment existant",
                                         "Changement d'affectation"};
    static const char* const performances[3] = {"valeur limite", "valeur cible", "valeur Vaud"};
    // The period months are checked only for types 0, 4 and 5; types 1 to 3 use a fixed
    // January-to-December period in FirstHeatingMonth and LastHeatingMonth.
    if (calcType == 0 || calcType == 4 || calcType == 5) {
        const QList<TListOption> monthList = options("Months_items_", months, 12, 1);
        if (CheckChoiceInList(*this, piperiod_First_Month, monthList, failed, errors)
            || CheckChoiceInList(*this, piperiod_Last_Month, monthList, failed, errors))
            return true;
    }
    // The type of works is checked for every type 0..5, the required performance only for 0 and 1.
    if (sia && CheckChoiceInList(*this, piCat_Trv, options("Cat_Trv_items_", works, 4, 1), failed, errors))
        return true;
    if ((calcType == 0 || calcType == 1)
        && CheckChoiceInList(*this, piType_Perf, options("Type_Perf_items_", performances, 3, 1), failed, errors))
        return true;
    return false;
}

// ---- Calculation queries ------------------------------------------------------------

int TElemBuilding::CalcType() const { return GetNormForCalculus(); }

int TElemBuilding::NormFamily() const { return NormFamilyOf(CalcType()); }

void TElemBuilding::GetCalcTypeAndFamily(int& calcType, int& normFamily) const
{
    calcType = CalcType();
    normFamily = NormFamilyOf(calcType);
}

// Reads a month property and rejects anything outside 1..12 with EConvertError, e.g. 13 raises
// "key : 13 (1..12)".
int TElemBuilding::HeatingMonth(int index) const
{
    const int month = GetInt(index, PropertyInfo(index).Default.intValue());
    if (month < 1 || month > 12)
        throw EConvertError(QStringLiteral("%1 : %2 (1..12)").arg(PropertyInfo(index).Key, QString::number(month)));
    return month;
}

int TElemBuilding::FirstHeatingMonth() const
{
    const int calcType = CalcType();
    // Types 1 to 3 always start in month 1 whatever the stored month holds, so no range error can
    // come from them.
    return calcType >= 1 && calcType <= 3 ? 1 : HeatingMonth(piperiod_First_Month);
}

int TElemBuilding::LastHeatingMonth() const
{
    const int calcType = CalcType();
    return calcType >= 1 && calcType <= 3 ? 12 : HeatingMonth(piperiod_Last_Month);
}

// For types 1 to 3 the altitude comes from the weather station's climate, and a station missing
// from the library raises EMissingStation naming it; other types use the altitude property.
double TElemBuilding::CalculationAltitude() const
{
    const int calcType = CalcType();
    if (calcType < 1 || calcType > 3)
        return GetAltitude();
    const QString station = GetStation();
    TStationClimate climate;
    if (!FindStation(station, climate, KeptReading()))
        throw EMissingStation(core_texts::Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2"))
                                  .arg(TranslateText(QStringLiteral("staErrMissingMeteo"),
                                                     QStringLiteral(u"Il n'y a pas de station météo definis")),
                                       station));
    return climate.Altitude;
}

// The country of the station named by the core's building, which need not be this element; country
// stays empty when the core, the building queries or the station lookup are missing or fail.
void TElemBuilding::StationCountry(QString& country) const
{
    country.clear();
    const TCoreServices* core = Core();
    if (!core)
        return;
    const auto* building = dynamic_cast<const IBuildingQueries*>(core->Building());
    const auto* stations = dynamic_cast<const IStationCountry*>(core->StationLibrary());
    QString found;
    if (building && stations && stations->StationCountry(building->StationName(), found, KeptReading()))
        country = found;
}

// Reads one entry of the design-day list: an index outside the list, or a value that is not a
// list, gives 0; a number is returned as is, any other entry is converted from its text.
double TElemBuilding::DesignDayValue(int index) const
{
    const Variant values = EffectiveValue(piMinergiePWetter);
    if (!values.isArray() || index < 0 || index >= values.count())
        return 0;
    const Variant& item = values.at(index);
    bool ok = false;
    const double value = item.toReal(&ok);
    return ok ? value : TextToFloat(item.toText());   // raises EConvertError
}

// Sums DesignHeatingPower over heated zones that implement IHeatedZonePower; others add nothing,
// and no zones gives 0.
double TElemBuilding::TotalHeatingPower() const
{
    double sum = 0;
    for (TElement* zone : HeatedZones())
        if (auto* power = dynamic_cast<IHeatedZonePower*>(zone))
            sum += power->DesignHeatingPower();
    return sum;
}

// ---- SBEM ---------------------------------------------------------------------------

void TElemBuilding::SetSBEMServices(const TBuildingSBEMServices& services)
{
    // Replaces the callbacks for every building, since all share this one object.
    g_sbemServices = services;
}

const TBuildingSBEMServices& TElemBuilding::SBEMServices() { return g_sbemServices; }

// A null element sorts before a non-null one and two nulls compare equal, e.g. (null, zone) gives
// -1; otherwise zones sort by HVAC system name, then by their own names.
int CompareZonesByHVAC(const TElement* a, const TElement* b)
{
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    return CompareBySystem(a, b, LinkedHVAC(a), LinkedHVAC(b));
}

// Same null rule as for zones; collectors otherwise sort by the name of their hot-water system,
// then their own names.
int CompareCollectorsByDHW(const TElement* a, const TElement* b)
{
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    return CompareBySystem(a, b, LinkedDHW(a), LinkedDHW(b));
}

// The three codes are checked before any key is written, so an out-of-range compliance, stage or
// power factor raises EConvertError and leaves the writer without the building's keys; goOn is
// always set to true.
void TElemBuilding::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool& goOn)
{
    goOn = true;
    const int compliance = CheckedCode(QStringLiteral("SBEMCompliance"), GetSBEMCompliance(), 4);
    const int stage = CheckedCode(QStringLiteral("SBEMBRStage"), GetSBEMBRStage(), 2);
    const int powerFactor =
        CheckedCode(QStringLiteral("SBEMElecPowerFactor"), GetSBEMElecPowerFactor(), 3);
    // CheckedCode keeps these within 0..3 and 0..1, so narrowing them to a byte loses nothing.
    writer.RegulationIndex = static_cast<unsigned char>(compliance);
    writer.BRStageIndex = static_cast<unsigned char>(stage);

    // An empty type name is written when no BuildingTypeName callback is set.
    const QString typeName =
        g_sbemServices.BuildingTypeName ? g_sbemServices.BuildingTypeName(GetSBEMBatType()) : QString();
    writer.AddProjectKey(QStringLiteral("P-NAME"), Name(), true);
    writer.AddProjectKey(QStringLiteral("B-TYPE"), typeName, true);
    writer.AddProjectKey(QStringLiteral("B-ADDRESS"), GetLocalite(), true);
    writer.AddProjectKey(QStringLiteral("B-CITY"), GetbatCity(), true);
    writer.AddProjectKey(QStringLiteral("B-POSTCODE"), GetbatPostalcode(), true);
    writer.AddProjectKey(QStringLiteral("O-NAME"), GetMaitre_Ouvr1(), true);
    writer.AddProjectKey(QStringLiteral("O-TELEPHONE"), GetTel_Maitre_O(), true);
    writer.AddProjectKey(QStringLiteral("O-ADDRESS"), GetMaitre_Ouvr2(), true);
    writer.AddProjectKey(QStringLiteral("O-CITY"), GetMaitreCity(), true);
    writer.AddProjectKey(QStringLiteral("O-POSTCODE"), GetMaitrePostalcode(), true);
    writer.AddProjectKey(QStringLiteral("C-NAME"), GetName_bureau(), true);
    writer.AddProjectKey(QStringLiteral("C-TELEPHONE"), GetTel_bureau(), true);
    writer.AddProjectKey(QStringLiteral("C-ADDRESS"), GetAdresse(), true);
    writer.AddProjectKey(QStringLiteral("C-CITY"), GetBureauCity(), true);
    writer.AddProjectKey(QStringLiteral("C-POSTCODE"), GetBureauPostalcode(), true);
    writer.AddProjectKey(QStringLiteral("WEATHER"), GetSBEMWeather(), false);
    writer.AddProjectKey(QStringLiteral("INTERFACE"), QStringLiteral("Helvora"), true);
    writer.AddProjectKey(QStringLiteral("INTERFACE-VERSION"), ProgramVersionText(), true);
    // piSBEMActNot 1 writes NOT, any other value ACT; the import maps ACT back to 0 and NOT to 1.
    writer.AddProjectKey(QStringLiteral("ACT-NOT"),
                         GetSBEMActNot() == 1 ? QStringLiteral("NOT") : QStringLiteral("ACT"), false);
    writer.AddProjectKey(QStringLiteral("H-STACK"), SBEMFloatText(GetBatHeight()), false);
    writer.AddProjectKey(QStringLiteral("BUILDING-AREA"), SBEMFloatText(GetBatArea()), false);
    writer.AddProjectKey(QStringLiteral("ELEC-POWER-FACTOR"),
                         QString::fromLatin1(kPowerFactorClasses[powerFactor]), false);
    // LIGHT-METERING is 0.95 only when both choices are set, otherwise 1; the import turns any
    // value up to 0.95 back into both set.
    const bool metering = IsChosen(*this, piSBEMLightMeteringWarn) && IsChosen(*this, piSBEMLightMeteringProvision);
    writer.AddProjectKey(QStringLiteral("LIGHT-METERING"),
                         metering ? QStringLiteral("0.95") : QStringLiteral("1"), false);
    // Written as the octant index OctantIndex gives; the import turns it back into the octant
    // times 45 degrees.
    writer.AddProjectKey(QStringLiteral("BUILD-ORIENTATION"),
                         QString::number(OctantIndex(GetBatOrientation())), false);
}

// Writes the building, then its children: photovoltaic, wind and CHP systems as they are met, then
// hot-water systems with their collectors, then HVAC systems with their zones. Child kinds not
// named in the switch are not written.
void TElemBuilding::WriteSBEM(TElement* context, TSBEMDataWriterCustom& writer)
{
    bool goOn = true;
    WriteSBEMObject(context, writer, goOn);

    QList<TElement*> zones;
    QList<TElement*> collectors;
    QList<TElement*> hotWater;
    const QList<TElement*> children = Children();
    // Children are sorted by their exact ElementType, not IsA, so each goes to at most one list.
    for (TElement* c : children) {
        switch (c->ElementType()) {
        case eltElemZoneHeated: zones.append(c); break;
        case eltElemSolarCaptor: collectors.append(c); break;
        case eltElemSysHotWater: hotWater.append(c); break;
        case eltElemSysPhotoV:
        case eltElemSysWind:
        case eltElemSysCHP: c->WriteSBEM(nullptr, writer); break;
        default: break;
        }
    }

    // Each hot-water system just before the first collector that serves it.
    std::stable_sort(collectors.begin(), collectors.end(), [](const TElement* a, const TElement* b) {
        return CompareCollectorsByDHW(a, b) < 0;
    });
    TElement* previous = nullptr;
    for (TElement* collector : collectors) {
        TElement* system = LinkedDHW(collector);
        // removeOne lets each hot-water system be written only once, before its first collector; a
        // linked system not among this building's children is not written here.
        if (system && system != previous && hotWater.removeOne(system))
            system->WriteSBEM(nullptr, writer);
        previous = system;
        collector->WriteSBEM(nullptr, writer);
    }
    // Hot-water systems that serve no collector come after all collectors.
    for (TElement* system : hotWater)
        system->WriteSBEM(nullptr, writer);

    // Each HVAC system just before the zones that it serves.
    std::stable_sort(zones.begin(), zones.end(), [](const TElement* a, const TElement* b) {
        return CompareZonesByHVAC(a, b) < 0;
    });
    // Zones without an HVAC system sort first, so testing the first zone tells whether any zone
    // lacks one; the callback then writes its data once, before all zones.
    if (!zones.isEmpty() && !LinkedHVAC(zones.first()) && g_sbemServices.WriteZonesWithoutHVAC)
        g_sbemServices.WriteZonesWithoutHVAC(writer);
    TElement* lastSystem = nullptr;
    for (TElement* zone : zones) {
        TElement* system = LinkedHVAC(zone);
        // Each system is written once, before its first zone and with that zone as context; since
        // zones are sorted by system, the zones of one system follow together.
        if (system && system != lastSystem) {
            system->WriteSBEM(zone, writer);
            lastSystem = system;
        }
        zone->WriteSBEM(zone, writer);
    }
}

// Applies one key of an imported SBEM building: P-NAME renames the element, the address keys fill
// text properties, coded keys are converted through the reader, three keys are dropped, and any
// other key is logged as unknown.
void TElemBuilding::ReadSBEMProperty(const QString& key, const QString& value,
                                     TSBEMDataReaderCustom& reader)
{
    static const struct {
        const char* Key;
        int Index;
    } textKeys[] = {
        {"B-ADDRESS", piLocalite},       {"B-CITY", pibatCity},
        {"B-POSTCODE", pibatPostalcode}, {"O-NAME", piMaitre_Ouvr1},
        {"O-TELEPHONE", piTel_Maitre_O}, {"O-ADDRESS", piMaitre_Ouvr2},
        {"O-CITY", piMaitreCity},        {"O-POSTCODE", piMaitrePostalcode},
        {"C-NAME", piName_bureau},       {"C-TELEPHONE", piTel_bureau},
        {"C-ADDRESS", piAdresse},        {"C-CITY", piBureauCity},
        {"C-POSTCODE", piBureauPostalcode},
    };
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    const auto set = [this](int index, const Variant& v) { SetValue(index, v, false, false, false); };

    if (is("P-NAME")) {
        Rename(value);
        return;
    }
    for (const auto& t : textKeys)
        if (is(t.Key)) {
            set(t.Index, value);
            return;
        }
    if (is("WEATHER")) {
        // Starts from the current weather code, so without a WeatherSites callback the stored code
        // is written back unchanged.
        QString code = GetSBEMWeather();
        if (g_sbemServices.WeatherSites)
            reader.ReadRefName(key, value, code, 6, g_sbemServices.WeatherSites());
        set(piSBEMWeather, code);
    } else if (is("ACT-NOT")) {
        set(piSBEMActNot, reader.ReadEnumIndex(key, value, 0, {QStringLiteral("ACT"), QStringLiteral("NOT")}));
    } else if (is("H-STACK")) {
        set(piBatHeight, reader.ReadFloat(key, value, 0));
    } else if (is("BUILDING-AREA")) {
        set(piBatArea, reader.ReadFloat(key, value, 0));
    } else if (is("LIGHT-METERING")) {
        // A value up to 0.95 means metering is present: 0.95 sets both choices to 1, while 1 sets
        // both to 0.
        const int metering = reader.ReadFloat(key, value, 1) <= 0.95 ? 1 : 0;
        set(piSBEMLightMeteringProvision, metering);
        set(piSBEMLightMeteringWarn, metering);
    } else if (is("BUILD-ORIENTATION")) {
        // Written as the octant 0-7 (north, north-east, ...): read back as
        // the octant's azimuth in degrees.
        const double octant = reader.ReadFloat(key, value, 0);
        // Only whole octants 0..7 are accepted; e.g. 3 gives 135 degrees, while 2.5 or 8 is logged
        // and gives 0.
        if (octant >= 0 && octant < 8 && octant == std::floor(octant)) {
            set(piBatOrientation, octant * 45.0);
        } else {
            reader.LogText("SBEMLogBadValue", "invalid value for %1: %2", {key, value});
            set(piBatOrientation, 0.0);
        }
    } else if (is("ELEC-POWER-FACTOR")) {
        // Matches against the same class texts the export writes, so a written file reads back to
        // the same index.
        QStringList classes;
        for (const char* c : kPowerFactorClasses)
            classes.append(QString::fromLatin1(c));
        set(piSBEMElecPowerFactor, reader.ReadEnumIndex(key, value, 0, classes));
    } else if (is("B-TYPE")) {
        int code = g_sbemServices.BuildingTypeCode ? g_sbemServices.BuildingTypeCode(value) : -1;
        // An unknown type name, or no BuildingTypeCode callback, is logged and the type falls back
        // to code 1.
        if (code < 0) {
            reader.LogText("SBEMLogBadValue", "invalid value for %1: %2", {key, value});
            code = 1;
        }
        set(piSBEMBatType, code);
    } else if (is("GAS-AVAILABILITY") || is("INTERFACE") || is("INTERFACE-VERSION")) {
        // not kept
    } else {
        // Unknown keys are logged with the building's name and not stored, so the import goes on.
        reader.LogText("SBEMLogUnknownElementProperty", "unknown property in element %1: %2 = %3",
                       {Name(), key, value});
    }
}
