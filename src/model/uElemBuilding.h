#pragma once
// The building: root element of every project tree. It holds the project-wide
// data (addresses, calculation settings, climate station, heating period, the
// Minergie-P design-day weather, the general SBEM data and the fields of the
// Ticino and Italian forms), decides which children it accepts under each
// calculation type, validates the project before a calculation and answers
// the queries that every calculation asks (calculation type, norm family,
// heating period, calculation altitude, heated zones, total heating power).
//
// The zones, systems and climate stations it talks to live in other units; it
// reaches them through the small interfaces declared below, which those
// classes implement.
#include "uElement.h"
#include "uErrors.h"

struct TSBEMRefName;

// ---- What the building asks of its neighbours -----------------------------------

// A heated zone: its design heating power (PhiTotal of its design-power
// record) in W.
class IHeatedZonePower {
public:
    virtual ~IHeatedZonePower() = default;
    virtual double DesignHeatingPower() = 0;
};

// A heated zone: the HVAC system of the building that serves it (none when
// the zone names none or the system does not exist).
class ILinkedHVAC {
public:
    virtual ~ILinkedHVAC() = default;
    virtual TElement* FindLinkedHVAC() const = 0;
};

// A solar collector: the hot-water system of the building that it serves.
class ILinkedDHW {
public:
    virtual ~ILinkedDHW() = default;
    virtual TElement* GetDHWSystem() const = 0;
};

// The climate library, beside IStationLibrary: the country of a station.
class IStationCountry {
public:
    virtual ~IStationCountry() = default;
    // False when no station bears that name (a full pass: looked up again).
    virtual bool StationCountry(const QString& name, QString& country, TKeptReading reading) const = 0;
};

// The SBEM reference lists that the building's GENERAL object reads and
// writes, and the object of the zones without HVAC system. The SBEM unit
// installs them (TElemBuilding::SetSBEMServices). While a member is not set:
// no B-TYPE key is written and a B-TYPE read counts as unknown, WEATHER keeps
// the building's code, and nothing precedes the zones without HVAC system.
struct TBuildingSBEMServices {
    // Name of the SBEM building type of that code; empty when none has it.
    QString (*BuildingTypeName)(int code) = nullptr;
    // Code of the building type of that name (ASCII case ignored); -1 when none.
    int (*BuildingTypeCode)(const QString& name) = nullptr;
    // The SBEM weather sites (code, town).
    const QList<TSBEMRefName>& (*WeatherSites)() = nullptr;
    // Writes the object that precedes the zones without HVAC system.
    void (*WriteZonesWithoutHVAC)(TSBEMDataWriterCustom& writer) = nullptr;
};

// The building's station is not in the climate library.
class EMissingStation : public EHelvora {
    using EHelvora::EHelvora;
};

// ---- Properties -------------------------------------------------------------------

// The 187 keys in the order in which they are written to project files.
// P: getter Get<Ident> and setter Set<Ident>; G: getter only; N: neither (the
// value is only read, kept, copied and written back). Two keys hold
// Windows-1252 letters: "Localité" (Localite) and "N° Permis" (N_Permis).
#define TELEMBUILDING_LIST(P, G, N) \
    P(Before1990, "Before1990", pkInt, "0", 12, ukNone, 0) \
    P(Adresse, "Adresse", pkText, "", 0, ukNone, 0) \
    P(Altitude, "Altitude", pkReal, "500", 0, ukNone, 0) \
    P(Auteur_proj1, "Auteur_proj1", pkText, "", 0, ukNone, 0) \
    P(bLuxembourg, "bLuxembourg", pkInt, "0", 3, ukNone, 0) \
    P(Auteur_proj2, "Auteur_proj2", pkText, "", 0, ukNone, 0) \
    P(BatArea, "BatArea", pkReal, "0", 64, ukNone, 0) \
    P(batCity, "batCity", pkText, "", 0, ukNone, 0) \
    P(BatHeight, "BatHeight", pkReal, "0", 64, ukNone, 0) \
    P(BatOrientation, "BatOrientation", pkReal, "0", 64, ukNone, 0) \
    P(batPostalcode, "batPostalcode", pkText, "", 0, ukNone, 0) \
    P(BuildingExplanations, "BuildingExplanations", pkText, "", 15, ukNone, 0) \
    P(BuildingNb, "BuildingNb", pkText, "", 15, ukNone, 0) \
    P(BuildingObservations, "BuildingObservations", pkText, "", 15, ukNone, 0) \
    P(BureauCity, "BureauCity", pkText, "", 0, ukNone, 0) \
    P(BureauPostalcode, "BureauPostalcode", pkText, "", 0, ukNone, 0) \
    G(C_Inc, "C_Inc", pkInt, "0", 0, ukNone, 0) \
    G(Canton, "Canton", pkText, "VD", 0, ukNone, 0) \
    P(Cat_Trv, "Cat_Trv", pkInt, "1", 0, ukNone, 0) \
    P(Colab_Resp, "Colab_Resp", pkText, "", 0, ukNone, 0) \
    P(CommentText, "CommentText", pkText, "", 0, ukNone, 0) \
    P(E_mail_aut, "E_mail_aut", pkText, "", 0, ukNone, 0) \
    P(E_mail_bureau, "E_mail_bureau", pkText, "", 0, ukNone, 0) \
    P(E_mail_Maitre, "E_mail_Maitre", pkText, "", 0, ukNone, 0) \
    P(ElectricHeatingPourc, "ElectricHeatingPourc", pkReal, "0", 15, ukNone, 0) \
    P(F_Utile, "F_Utile", pkReal, "0.8", 0, ukNone, 0) \
    P(Fax_aut, "Fax_aut", pkText, "", 0, ukNone, 0) \
    P(Fax_bureau, "Fax_bureau", pkText, "", 0, ukNone, 0) \
    P(Fax_Maitre, "Fax_Maitre", pkText, "", 0, ukNone, 0) \
    G(Round, "Round", pkInt, "1", 0, ukNone, 0) \
    P(Localite, "Localit\xC3\xA9", pkText, "", 0, ukNone, 0) \
    P(Maitre_Ouvr1, "Maitre_Ouvr1", pkText, "", 0, ukNone, 0) \
    P(Maitre_Ouvr2, "Maitre_Ouvr2", pkText, "", 0, ukNone, 0) \
    P(MaitreCity, "MaitreCity", pkText, "", 0, ukNone, 0) \
    P(MaitrePostalcode, "MaitrePostalcode", pkText, "", 0, ukNone, 0) \
    P(MinergiePWetter, "MinergiePWetter", pkRealList, "0,0,0,0,0,0,0,0,0,0,0,0", 0, ukNone, 0) \
    P(N_Permis, "N\xC2\xB0 Permis", pkText, "", 63, ukNone, 0) \
    P(Name_bureau, "Name_bureau", pkText, "", 0, ukNone, 0) \
    P(Nom_Coll_Res, "Nom_Coll_Res", pkText, "", 63, ukNone, 0) \
    P(NormForCalculus, "NormForCalculus", pkInt, "0", 0, ukNone, 0) \
    P(period_First_Month, "period_First_Month", pkInt, "1", 0, ukNone, 0) \
    P(period_Last_Month, "period_Last_Month", pkInt, "12", 0, ukNone, 0) \
    P(RenewableContribution, "RenewableContribution", pkReal, "0", 15, ukNone, 0) \
    P(Rep_Maitre, "Rep_Maitre", pkText, "", 63, ukNone, 0) \
    P(Rotation, "Rotation", pkReal, "0", 0, ukNone, 0) \
    P(SBEMActNot, "SBEMActNot", pkInt, "0", 64, ukNone, 0) \
    P(SBEMBatType, "SBEMBatType", pkInt, "1", 64, ukNone, 0) \
    P(SBEMBRStage, "SBEMBRStage", pkInt, "0", 64, ukNone, 0) \
    P(SBEMCompliance, "SBEMCompliance", pkInt, "0", 64, ukNone, 0) \
    G(SBEMDataVersion, "SBEMDataVersion", pkInt, "1", 64, ukNone, 0) \
    P(SBEMElecPowerFactor, "SBEMElecPowerFactor", pkInt, "1", 64, ukNone, 0) \
    P(SBEMLightMeteringProvision, "SBEMLightMeteringProvision", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightMeteringWarn, "SBEMLightMeteringWarn", pkInt, "0", 64, ukNone, 0) \
    P(SBEMWeather, "SBEMWeather", pkText, "LON", 64, ukNone, 0) \
    P(Soil_Cond, "Soil_Cond", pkReal, "2", 0, ukNone, 0) \
    P(Solar_Heating, "Solar_Heating", pkInt, "0", 0, ukNone, 0) \
    P(Station, "Station", pkText, "Lausanne", 0, ukNone, 0) \
    P(T_Init, "T_Init", pkReal, "20", 0, ukNone, 0) \
    P(Tel_Auteur_P, "Tel_Auteur_P", pkText, "", 0, ukNone, 0) \
    P(Tel_bureau, "Tel_bureau", pkText, "", 0, ukNone, 0) \
    P(Tel_Maitre_O, "Tel_Maitre_O", pkText, "", 0, ukNone, 0) \
    N(TI_a, "TI_a", pkInt, "0", 2, ukNone, 0) \
    P(TI_AltraSoluzione, "TI_AltraSoluzione", pkText, "", 2, ukNone, 0) \
    P(TI_Art6Box, "TI_Art6Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_Art6Text, "TI_Art6Text", pkText, "", 2, ukNone, 0) \
    P(TI_Art7Box, "TI_Art7Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_Art7Text, "TI_Art7Text", pkText, "", 2, ukNone, 0) \
    P(TI_Art8Box, "TI_Art8Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_Art8Text, "TI_Art8Text", pkText, "", 2, ukNone, 0) \
    N(TI_b, "TI_b", pkInt, "0", 2, ukNone, 0) \
    N(TI_c, "TI_c", pkInt, "0", 2, ukNone, 0) \
    N(TI_d, "TI_d", pkInt, "0", 2, ukNone, 0) \
    G(TI_e, "TI_e", pkInt, "0", 2, ukNone, 0) \
    P(TI_E10Box, "TI_E10Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E10Box2, "TI_E10Box2", pkInt, "0", 2, ukNone, 0) \
    P(TI_E10Box3, "TI_E10Box3", pkInt, "0", 2, ukNone, 0) \
    P(TI_E10Num, "TI_E10Num", pkReal, "0", 2, ukNone, 0) \
    P(TI_E10Text, "TI_E10Text", pkText, "", 2, ukNone, 0) \
    P(TI_E11Box, "TI_E11Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E11Pot, "TI_E11Pot", pkReal, "0", 2, ukNone, 0) \
    P(TI_E11Text, "TI_E11Text", pkText, "", 2, ukNone, 0) \
    P(TI_E1Box, "TI_E1Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E1text, "TI_E1text", pkText, "", 2, ukNone, 0) \
    P(TI_E2Box, "TI_E2Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E2Text, "TI_E2Text", pkText, "", 2, ukNone, 0) \
    P(TI_E3Box, "TI_E3Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E3Est, "TI_E3Est", pkReal, "0", 2, ukNone, 0) \
    P(TI_E3funz, "TI_E3funz", pkReal, "0", 2, ukNone, 0) \
    P(TI_E3Rec, "TI_E3Rec", pkText, "", 2, ukNone, 0) \
    P(TI_E3Text, "TI_E3Text", pkText, "", 2, ukNone, 0) \
    P(TI_E4Box, "TI_E4Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E4Pot, "TI_E4Pot", pkReal, "0", 2, ukNone, 0) \
    P(TI_E4Text, "TI_E4Text", pkText, "", 2, ukNone, 0) \
    P(TI_E5Box, "TI_E5Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E5Pot1, "TI_E5Pot1", pkReal, "0", 2, ukNone, 0) \
    P(TI_E5Pot2, "TI_E5Pot2", pkReal, "0", 2, ukNone, 0) \
    P(TI_E5Text, "TI_E5Text", pkText, "", 2, ukNone, 0) \
    P(TI_E6Box, "TI_E6Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E6Fabb, "TI_E6Fabb", pkReal, "0", 2, ukNone, 0) \
    P(TI_E6Lim, "TI_E6Lim", pkReal, "0", 2, ukNone, 0) \
    P(TI_E6SRE, "TI_E6SRE", pkReal, "0", 2, ukNone, 0) \
    P(TI_E7Box, "TI_E7Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E7Text, "TI_E7Text", pkText, "", 2, ukNone, 0) \
    P(TI_E8Box, "TI_E8Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E8Text, "TI_E8Text", pkText, "", 2, ukNone, 0) \
    P(TI_E9Box, "TI_E9Box", pkInt, "0", 2, ukNone, 0) \
    P(TI_E9Text, "TI_E9Text", pkText, "", 2, ukNone, 0) \
    P(TI_ER3801, "TI_ER3801", pkInt, "0", 2, ukNone, 0) \
    P(TI_ER3804, "TI_ER3804", pkInt, "0", 2, ukNone, 0) \
    P(TI_ERElec, "TI_ERElec", pkInt, "0", 2, ukNone, 0) \
    P(TI_ERProv, "TI_ERProv", pkInt, "0", 2, ukNone, 0) \
    P(TI_ERRin, "TI_ERRin", pkInt, "0", 2, ukNone, 0) \
    P(TI_Esigenze, "TI_Esigenze", pkInt, "0", 2, ukNone, 0) \
    G(TI_f, "TI_f", pkInt, "0", 2, ukNone, 0) \
    N(TI_g, "TI_g", pkInt, "0", 2, ukNone, 0) \
    N(TI_h, "TI_h", pkInt, "0", 2, ukNone, 0) \
    P(TI_MinergieBox, "TI_MinergieBox", pkInt, "0", 2, ukNone, 0) \
    P(TI_MinergieText, "TI_MinergieText", pkText, "", 2, ukNone, 0) \
    P(TI_OsserAlleg, "TI_OsserAlleg", pkText, "", 2, ukNone, 0) \
    P(TI_Osservazioni, "TI_Osservazioni", pkText, "", 2, ukNone, 0) \
    P(Type_Perf, "Type_Perf", pkInt, "1", 0, ukNone, 0) \
    P(Type_Periode, "Type_Periode", pkInt, "2", 0, ukNone, 0) \
    P(UNIA1, "UNIA1", pkInt, "0", 32, ukNone, 0) \
    P(UNIA2, "UNIA2", pkInt, "0", 32, ukNone, 0) \
    P(UNIA3, "UNIA3", pkInt, "0", 32, ukNone, 0) \
    P(UNIAccu, "UNIAccu", pkText, "", 32, ukNone, 0) \
    P(UNIAdoDispCheck, "UNIAdoDispCheck", pkInt, "0", 32, ukNone, 0) \
    P(UNIAdoDispDesc, "UNIAdoDispDesc", pkText, "", 32, ukNone, 0) \
    P(UNICenClimDesc, "UNICenClimDesc", pkText, "", 32, ukNone, 0) \
    P(UNICombust, "UNICombust", pkText, "", 32, ukNone, 0) \
    P(UNIComune, "UNIComune", pkText, "", 32, ukNone, 0) \
    P(UNICondDesc, "UNICondDesc", pkText, "", 32, ukNone, 0) \
    P(UNIConta, "UNIConta", pkText, "", 32, ukNone, 0) \
    P(UNIDispContDes, "UNIDispContDes", pkText, "", 32, ukNone, 0) \
    P(UNIDispContNum, "UNIDispContNum", pkInt, "0", 32, ukNone, 0) \
    P(UNIDistri, "UNIDistri", pkText, "", 32, ukNone, 0) \
    P(UNIEdificio1, "UNIEdificio1", pkInt, "0", 32, ukNone, 0) \
    P(UNIEdificio2, "UNIEdificio2", pkInt, "0", 32, ukNone, 0) \
    P(UNIEdificio3, "UNIEdificio3", pkInt, "0", 32, ukNone, 0) \
    P(UniElaborati, "UniElaborati", pkInt, "0", 32, ukNone, 0) \
    P(UNIEvenAll, "UNIEvenAll", pkText, "", 32, ukNone, 0) \
    P(UNIFluido, "UNIFluido", pkText, "", 32, ukNone, 0) \
    P(UNIGenerazione, "UNIGenerazione", pkText, "", 32, ukNone, 0) \
    P(UNIGradi, "UNIGradi", pkText, "", 32, ukNone, 0) \
    P(UNINro1, "UNINro1", pkInt, "0", 32, ukNone, 0) \
    P(UNINro2, "UNINro2", pkInt, "0", 32, ukNone, 0) \
    P(UNINro3, "UNINro3", pkInt, "0", 32, ukNone, 0) \
    P(UNINro4, "UNINro4", pkInt, "0", 32, ukNone, 0) \
    P(UNINro5, "UNINro5", pkInt, "0", 32, ukNone, 0) \
    P(UNINro6, "UNINro6", pkInt, "0", 32, ukNone, 0) \
    P(UNINumLive, "UNINumLive", pkInt, "0", 32, ukNone, 0) \
    P(UNIOrgAttDesc, "UNIOrgAttDesc", pkText, "", 32, ukNone, 0) \
    P(UNIOther, "UNIOther", pkText, "", 32, ukNone, 0) \
    P(UniPiante, "UniPiante", pkInt, "0", 32, ukNone, 0) \
    P(UNIPotUtile, "UNIPotUtile", pkReal, "0", 32, ukNone, 0) \
    P(UNIProdCentCheck, "UNIProdCentCheck", pkInt, "0", 32, ukNone, 0) \
    P(UNIProdCentDesc, "UNIProdCentDesc", pkText, "", 32, ukNone, 0) \
    P(UNIProdu, "UNIProdu", pkText, "", 32, ukNone, 0) \
    P(UniProspetti, "UniProspetti", pkInt, "0", 32, ukNone, 0) \
    P(UNIRegAutTempDesc, "UNIRegAutTempDesc", pkText, "", 32, ukNone, 0) \
    P(UNIRegAutTempNum, "UNIRegAutTempNum", pkInt, "0", 32, ukNone, 0) \
    P(UNIRegClimDesc, "UNIRegClimDesc", pkText, "", 32, ukNone, 0) \
    P(UNIRegClimLiv, "UNIRegClimLiv", pkText, "", 32, ukNone, 0) \
    P(UNIRegClimNum, "UNIRegClimNum", pkInt, "0", 32, ukNone, 0) \
    P(UNIRendDistr, "UNIRendDistr", pkReal, "0", 32, ukNone, 0) \
    P(UNIRendEmm, "UNIRendEmm", pkReal, "0", 32, ukNone, 0) \
    P(UNIRendProd, "UNIRendProd", pkReal, "0", 32, ukNone, 0) \
    P(UNIRendProg100, "UNIRendProg100", pkReal, "0", 32, ukNone, 0) \
    P(UNIRendProg30, "UNIRendProg30", pkReal, "0", 32, ukNone, 0) \
    P(UNIRendReg, "UNIRendReg", pkReal, "0", 32, ukNone, 0) \
    P(UNIRif1, "UNIRif1", pkText, "", 32, ukNone, 0) \
    P(UNIRif2, "UNIRif2", pkText, "", 32, ukNone, 0) \
    P(UNIRif3, "UNIRif3", pkText, "", 32, ukNone, 0) \
    P(UNIRif4, "UNIRif4", pkText, "", 32, ukNone, 0) \
    P(UNIRif5, "UNIRif5", pkText, "", 32, ukNone, 0) \
    P(UNIRif6, "UNIRif6", pkText, "", 32, ukNone, 0) \
    P(UNISisWater, "UNISisWater", pkText, "", 32, ukNone, 0) \
    P(UNITele, "UNITele", pkText, "", 32, ukNone, 0) \
    P(UNITempMaxCheck, "UNITempMaxCheck", pkInt, "0", 32, ukNone, 0) \
    P(UNITempMaxDesc, "UNITempMaxDesc", pkText, "", 32, ukNone, 0) \
    P(UNITermErogNum, "UNITermErogNum", pkInt, "0", 32, ukNone, 0) \
    P(UNITermErogPot, "UNITermErogPot", pkInt, "0", 32, ukNone, 0) \
    P(UNITermErogTipo, "UNITermErogTipo", pkText, "", 32, ukNone, 0) \
    P(UNITermo, "UNITermo", pkText, "", 32, ukNone, 0) \
    P(UNITipo, "UNITipo", pkText, "", 32, ukNone, 0) \
    P(UNIVenti, "UNIVenti", pkText, "", 32, ukNone, 0) \
    P(VentilationElectricNeeds, "VentilationElectricNeeds", pkReal, "0", 15, ukNone, 0)


#define TELEMBUILDING_PROPS(P) TELEMBUILDING_LIST(P, P, P)

// Accessors generated from the list: the getter's type follows the kind.
template <TPropertyKind K> struct TBuildingValueOf;
template <> struct TBuildingValueOf<pkText> { using Type = QString; };
template <> struct TBuildingValueOf<pkInt> { using Type = int; };
template <> struct TBuildingValueOf<pkReal> { using Type = double; };
template <> struct TBuildingValueOf<pkRealList> { using Type = Variant; };

#define HV_BLD_GETTER_(ident, key, kind, def, norms, unc, spread) \
    TBuildingValueOf<kind>::Type Get##ident() const { return TypedValue(pi##ident, KindTag<kind>{}); }
#define HV_BLD_SETTER_(ident, key, kind, def, norms, unc, spread) \
    void Set##ident(const Variant& value, bool inherit, bool setModified, bool notify) \
    { SetValue(pi##ident, value, inherit, setModified, notify); }
#define HV_BLD_GETSET_(ident, key, kind, def, norms, unc, spread) \
    HV_BLD_GETTER_(ident, key, kind, def, norms, unc, spread)          \
    HV_BLD_SETTER_(ident, key, kind, def, norms, unc, spread)
#define HV_BLD_NONE_(ident, key, kind, def, norms, unc, spread)

// ---- The building -----------------------------------------------------------------

class TElemBuilding : public TElement, public IBuildingQueries {
    HV_ELEMENT_CLASS(TElemBuilding, TElement, eltElemBuilding)
    HV_DECLARE_PROPERTIES(TElement, TELEMBUILDING_PROPS)

    template <TPropertyKind K> struct KindTag {};

public:
    TELEMBUILDING_LIST(HV_BLD_GETSET_, HV_BLD_GETTER_, HV_BLD_NONE_)

    // ---- Overrides of the element interface ----
    void InitInstance(TElement* parent) override;
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    void WriteHeader(const QString& indent, TBlockWriter& file) override;
    // Copies every key's effective value as an own value; dest must be a
    // building (EConvertError otherwise).
    void CopyPropertiesTo(TElement* destination) const override;
    TElementType CountByType(TElementTypeCounters& counters) const override;
    bool AllowsChildType(int calcType, TElementType kind) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    bool SettlesImportCheck(int index) const override;
    bool CanContain(const TElementClass* cls) const override;
    void WriteSBEM(TElement* context, TSBEMDataWriterCustom& writer) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;

    // The active children that are heated zones (or derive from them), in
    // child order. The list is the caller's; the zones are not.
    virtual QList<TElement*> HeatedZones() const;

    // ---- Tree rules ----
    // True when an active child, or failing that one in the trash, is of that
    // class or of a class derived from it.
    bool HasChildOfClass(const TElementClass* cls) const;
    // Reads the rest of another project's building block: its child blocks
    // become children of this building, its own keys are skipped. An unknown
    // kind keyword raises EFormatError; what was read before stays.
    void ImportChildBlocks(TBlockReader& file);

    // ---- Calculation queries ----
    // The stored NormForCalculus, unchecked (0..6 when valid).
    int CalcType() const override;
    // Norm family 0..3; EConvertError when the calculation type is not 0..6.
    int NormFamily() const;
    void GetCalcTypeAndFamily(int& calcType, int& normFamily) const;
    // Heating period: January to December under SIAJust, SIAMin and SIAMinP,
    // else period_First_Month .. period_Last_Month (possibly across the year
    // end). EConvertError when a stored month is not 1..12.
    int FirstHeatingMonth() const override;
    int LastHeatingMonth() const override;
    QString StationName() const override { return GetStation(); }

    // The station's altitude under SIAJust, SIAMin and SIAMinP (EMissingStation
    // when the climate library does not hold it), else the property Altitude.
    double CalculationAltitude() const;
    // Country of the current project's station; empty when the library does
    // not hold it.
    void StationCountry(QString& country) const;
    // Element index (0..11) of MinergiePWetter; 0 when the list is missing or
    // shorter; EConvertError when the element is not a number.
    double DesignDayValue(int index) const;
    // Sum of the design heating powers of the heated zones [W].
    double TotalHeatingPower() const;

    static void SetSBEMServices(const TBuildingSBEMServices& services);
    static const TBuildingSBEMServices& SBEMServices();

protected:
    TElemBuilding() = default;
    // A new calculation type goes to the heated zones (CalcTypeChanged).
    void ValueWritten(int index) override;

private:
    QString TypedValue(int index, KindTag<pkText>) const;
    int TypedValue(int index, KindTag<pkInt>) const;
    double TypedValue(int index, KindTag<pkReal>) const;
    Variant TypedValue(int index, KindTag<pkRealList>) const;
    int HeatingMonth(int index) const;
    void DeriveLegacyCalcType();
    // The figures and choices of the building's window that the calculation
    // type reads, each outside its range or list named on the check list.
    // True when the check must stop.
    bool CheckHeldFigures(int calcType, bool& failed, QStringList* errors) const;
    // Whether a surface of the project lies against the ground with the
    // ground's terms worked out (the one reader of the soil's conductivity).
    bool ReadsSoilConductivity() const;

    // The legacy keys "default_norm" and "type_ctrl" while a block is read;
    // -1 while not read.
    int m_legacyDefaultNorm = -1;
    int m_legacyTypeCtrl = -1;
};

// Sort comparisons of the SBEM export (negative, 0 or positive): by the name
// of the linked system (none first, ASCII case ignored), then by the element's
// own name.
int CompareZonesByHVAC(const TElement* a, const TElement* b);
int CompareCollectorsByDHW(const TElement* a, const TElement* b);

// The element as a building (nullptr for any other element or none). Same
// answer as a dynamic_cast, through the element's class chain, which the
// calculations ask for many times per month.
inline const TElemBuilding* AsElemBuilding(const TElement* element)
{
    return element && element->IsA<TElemBuilding>() ? static_cast<const TElemBuilding*>(element)
                                                    : nullptr;
}
inline TElemBuilding* AsElemBuilding(TElement* element)
{
    return element && element->IsA<TElemBuilding>() ? static_cast<TElemBuilding*>(element)
                                                    : nullptr;
}
