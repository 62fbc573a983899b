#pragma once
// The heated zone: the zone whose monthly heat balance, heating demand,
// heating power and hot-water needs the program computes. This unit holds its
// data (the shared zone properties with heated-zone defaults and 119 own
// properties in file order), its levels with the areas and volumes derived
// from them, the legacy keys of older files, its checks, and the thin layer
// over the calculation units that the balance, the reports and the editors
// read: standard values by value set, room temperature, hot water, limit
// value, ventilation and infiltration, intermittent heating and the Italian
// limits of the zone.
//
// The figures of the design heating power and the SBEM zone object come from
// other units, which install them through TZoneHeatedServices.
#include "uElemBuilding.h"
#include "uElemZone.h"
#include "uMinZone.h"
#include "uKeptFigures.h"
#include "uVentilation.h"
#include "uCalculationInputs.h"

#include <array>
#include <memory>

struct TIntermittentInputs;
struct TIntermittentResult;
struct THotWaterInputs;
class TElemZoneHeated;
class TZoneFlatModel;

// The 119 own properties in declaration and file order.
// P: getter Get<Ident> and setter Set<Ident>; G: getter only; N: neither (the
// value is only read, kept, copied and written back).
// The Minergie ventilation data writes two values under "MinRendement": the
// heat-recovery efficiency (MinRendementRecup) is the second such line, right
// after "Minrecup" (see ReadProperty).
#define TELEMZONEHEATED_LIST(P, G, N) \
    G(a0, "a0", pkReal, "1", 0, ukNone, 0) \
    P(ALevelsArea_B, "ALevelsArea_B", pkRealList, "0", 0, ukNone, 0) \
    P(AlevelsHeight, "AlevelsHeight", pkRealList, "0", 0, ukNone, 0) \
    P(Cat_Building, "Cat_Building", pkInt, "1", 0, ukNone, 0) \
    G(CHci, "CHci", pkReal, "0.6", 0, ukNone, 0) \
    G(CHli0, "CHli0", pkReal, "80", 0, ukNone, 0) \
    G(Corr_dT, "Corr_dT", pkReal, "0.04", 0, ukNone, 0) \
    G(dCHli, "dCHli", pkReal, "90", 0, ukNone, 0) \
    P(DLGTypeBat, "DLGTypeBat", pkInt, "0", 32, ukNone, 0) \
    P(Fact_Elect, "Fact_Elect", pkReal, "0.7", 0, ukNone, 0) \
    P(Heat_People, "Heat_People", pkReal, "70", 0, ukRelative, 0.1) \
    P(Htg_Reg, "Htg_Reg", pkInt, "3", 0, ukNone, 0) \
    P(IntElectHeat, "IntElectHeat", pkInt, "0", 0, ukNone, 0) \
    P(InterHeating, "InterHeating", pkInt, "0", 0, ukNone, 0) \
    P(IntHics, "IntHics", pkInt, "2", 0, ukNone, 0) \
    P(IntOptHeat, "IntOptHeat", pkInt, "0", 0, ukNone, 0) \
    P(IntREHours, "IntREHours", pkInt, "0", 0, ukNone, 0) \
    P(IntToDay, "IntToDay", pkReal, "8", 0, ukNone, 0) \
    P(IntToWE, "IntToWE", pkReal, "62", 0, ukNone, 0) \
    P(IntTRedDay, "IntTRedDay", pkReal, "0", 0, ukNone, 0) \
    P(IntTRedWE, "IntTRedWE", pkReal, "0", 0, ukNone, 0) \
    N(MinDebit, "MinDebit", pkReal, "0", 0, ukNone, 0) \
    N(MinEntra, "MinEntra", pkInt, "0", 0, ukNone, 0) \
    N(MinRendement, "MinRendement", pkReal, "0", 0, ukNone, 0) \
    N(MinMarque, "MinMarque", pkText, "0", 0, ukNone, 0) \
    N(Minmode, "Minmode", pkInt, "0", 0, ukNone, 0) \
    N(MinNombrepiece, "MinNombrepiece", pkInt, "0", 0, ukNone, 0) \
    N(MinNumberpoint, "MinNumberpoint", pkInt, "0", 0, ukNone, 0) \
    N(MinPuissance, "MinPuissance", pkReal, "0", 0, ukNone, 0) \
    N(MinPuits, "MinPuits", pkInt, "0", 0, ukNone, 0) \
    N(Minrecup, "Minrecup", pkInt, "0", 0, ukNone, 0) \
    N(MinRendementRecup, "MinRendement", pkReal, "0", 0, ukNone, 0) \
    N(MinVent, "MinVent", pkInt, "1", 0, ukNone, 0) \
    P(SBEMActivity, "SBEMActivity", pkText, "427BB035-C1AA-46A7-AC09-BBDFB4640E3C", 64, ukNone, 0) \
    P(SBEMBatType, "SBEMBatType", pkInt, "1", 64, ukNone, 0) \
    P(SBEMDestratFan, "SBEMDestratFan", pkInt, "0", 64, ukNone, 0) \
    P(SBEMDHWPipeLen, "SBEMDHWPipeLen", pkReal, "0", 64, ukNone, 0) \
    P(SBEMGlobalPsiValuesChecked, "SBEMGlobalPsiValuesChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMHeatRecovery, "SBEMHeatRecovery", pkInt, "13", 64, ukNone, 0) \
    P(SBEMJNCT_JAMB, "SBEMJNCT_JAMB", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_JAMB_MC, "SBEMJNCT_JAMB_MC", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_JAMB_MCChecked, "SBEMJNCT_JAMB_MCChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_JAMB_MCMCRMA, "SBEMJNCT_JAMB_MCMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_JAMBChecked, "SBEMJNCT_JAMBChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_JAMBMCRMA, "SBEMJNCT_JAMBMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_LINTEL, "SBEMJNCT_LINTEL", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_LINTEL_MC, "SBEMJNCT_LINTEL_MC", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_LINTEL_MCChecked, "SBEMJNCT_LINTEL_MCChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_LINTEL_MCMCRMA, "SBEMJNCT_LINTEL_MCMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_LINTELChecked, "SBEMJNCT_LINTELChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_LINTELMCRMA, "SBEMJNCT_LINTELMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_ROOF_WALL, "SBEMJNCT_ROOF_WALL", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_ROOF_WALL_MC, "SBEMJNCT_ROOF_WALL_MC", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_ROOF_WALL_MCChecked, "SBEMJNCT_ROOF_WALL_MCChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_ROOF_WALL_MCMCRMA, "SBEMJNCT_ROOF_WALL_MCMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_ROOF_WALLChecked, "SBEMJNCT_ROOF_WALLChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_ROOF_WALLMCRMA, "SBEMJNCT_ROOF_WALLMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_SILL, "SBEMJNCT_SILL", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_SILL_MC, "SBEMJNCT_SILL_MC", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_SILL_MCChecked, "SBEMJNCT_SILL_MCChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_SILL_MCMCRMA, "SBEMJNCT_SILL_MCMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_SILLChecked, "SBEMJNCT_SILLChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_SILLMCRMA, "SBEMJNCT_SILLMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_FLR, "SBEMJNCT_WALL_FLR", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_FLR_MC, "SBEMJNCT_WALL_FLR_MC", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_FLR_MCChecked, "SBEMJNCT_WALL_FLR_MCChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_FLR_MCMCRMA, "SBEMJNCT_WALL_FLR_MCMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_FLRChecked, "SBEMJNCT_WALL_FLRChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_FLRMCRMA, "SBEMJNCT_WALL_FLRMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_GRND, "SBEMJNCT_WALL_GRND", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_GRND_MC, "SBEMJNCT_WALL_GRND_MC", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_GRND_MCChecked, "SBEMJNCT_WALL_GRND_MCChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_GRND_MCMCRMA, "SBEMJNCT_WALL_GRND_MCMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_GRNDChecked, "SBEMJNCT_WALL_GRNDChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_GRNDMCRMA, "SBEMJNCT_WALL_GRNDMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_WALL, "SBEMJNCT_WALL_WALL", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_WALL_MC, "SBEMJNCT_WALL_WALL_MC", pkReal, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_WALL_MCChecked, "SBEMJNCT_WALL_WALL_MCChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_WALL_MCMCRMA, "SBEMJNCT_WALL_WALL_MCMCRMA", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_WALLChecked, "SBEMJNCT_WALL_WALLChecked", pkInt, "0", 64, ukNone, 0) \
    P(SBEMJNCT_WALL_WALLMCRMA, "SBEMJNCT_WALL_WALLMCRMA", pkReal, "0", 64, ukNone, 0) \
    P(SBEMLampBallastEff, "SBEMLampBallastEff", pkReal, "0", 64, ukNone, 0) \
    P(SBEMLampEffDl, "SBEMLampEffDl", pkReal, "50", 64, ukNone, 0) \
    P(SBEMLightActWatt, "SBEMLightActWatt", pkReal, "22500", 64, ukNone, 0) \
    P(SBEMLightCase, "SBEMLightCase", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightControl, "SBEMLightControl", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightDF, "SBEMLightDF", pkReal, "1", 64, ukNone, 0) \
    P(SBEMLightDFChoice, "SBEMLightDFChoice", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightDispF, "SBEMLightDispF", pkReal, "1", 64, ukNone, 0) \
    P(SBEMLightDispHoff, "SBEMLightDispHoff", pkReal, "0", 64, ukNone, 0) \
    P(SBEMLightDisplayEff, "SBEMLightDisplayEff", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightGainF, "SBEMLightGainF", pkReal, "1", 64, ukNone, 0) \
    P(SBEMLightLuxDesign, "SBEMLightLuxDesign", pkReal, "0", 64, ukNone, 0) \
    P(SBEMLightOccSensT, "SBEMLightOccSensT", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightParasPw, "SBEMLightParasPw", pkReal, "0", 64, ukNone, 0) \
    P(SBEMLightPhBack, "SBEMLightPhBack", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightPhotoType, "SBEMLightPhotoType", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightTimeSwitch, "SBEMLightTimeSwitch", pkInt, "0", 64, ukNone, 0) \
    P(SBEMLightType, "SBEMLightType", pkInt, "0", 64, ukNone, 0) \
    P(SBEMN_CORNERS, "SBEMN_CORNERS", pkInt, "0", 64, ukNone, 0) \
    P(SBEMQ50Inf, "SBEMQ50Inf", pkReal, "10", 64, ukNone, 0) \
    P(SBEMQVMEXH, "SBEMQVMEXH", pkReal, "0", 64, ukNone, 0) \
    P(SBEMQVType, "SBEMQVType", pkInt, "1", 64, ukNone, 0) \
    P(SBEMSpecificExhaustFanPower, "SBEMSpecificExhaustFanPower", pkReal, "3", 64, ukNone, 0) \
    P(SBEMSpecificExhaustFanPowerChoice, "SBEMSpecificExhaustFanPowerChoice", pkInt, "0", 64, ukNone, 0) \
    P(SBEMSpecificFanPower, "SBEMSpecificFanPower", pkReal, "3", 64, ukNone, 0) \
    P(SBEMSpecificFanPowerChoice, "SBEMSpecificFanPowerChoice", pkInt, "0", 64, ukNone, 0) \
    P(SBEMVentMechExh, "SBEMVentMechExh", pkInt, "0", 64, ukNone, 0) \
    P(SBEMVentZoneHVAC, "SBEMVentZoneHVAC", pkInt, "0", 64, ukNone, 0) \
    P(SBEMZoneSelectedDHW, "SBEMZoneSelectedDHW", pkText, "", 64, ukNone, 0) \
    P(SBEMZoneSelectedHVAC, "SBEMZoneSelectedHVAC", pkText, "", 64, ukNone, 0) \
    G(T_avg_ref, "T_avg_ref", pkReal, "8.5", 0, ukNormal, 1) \
    G(tao0, "tao0", pkReal, "16", 0, ukNone, 0) \
    P(Temp_CW, "Temp_CW", pkReal, "15", 0, ukNormal, 1) \
    P(Temp_WW, "Temp_WW", pkReal, "55", 0, ukNormal, 1) \
    P(UNIRendMedioEau, "UNIRendMedioEau", pkReal, "0.85", 32, ukNone, 0) \
    P(UNIRendProd, "UNIRendProd", pkReal, "0.85", 32, ukNone, 0) \
    P(UNIRenewableEau, "UNIRenewableEau", pkReal, "0", 32, ukNone, 0) \
    P(UNIVolumeEau, "UNIVolumeEau", pkReal, "0", 32, ukNone, 0) \
    P(Water_Needs, "Water_Needs", pkReal, "0", 0, ukRelative, 0.1)


#define TELEMZONEHEATED_PROPS(P) TELEMZONEHEATED_LIST(P, P, P)

// Getter types by kind.
template <TPropertyKind K> struct TZoneValueOf;
template <> struct TZoneValueOf<pkText> { using Type = QString; };
template <> struct TZoneValueOf<pkInt> { using Type = int; };
template <> struct TZoneValueOf<pkReal> { using Type = double; };
template <> struct TZoneValueOf<pkRealList> { using Type = Variant; };

#define HV_ZH_GETTER_(ident, key, kind, def, norms, unc, spread) \
    TZoneValueOf<kind>::Type Get##ident() const { return TypedValue(pi##ident, KindTag<kind>{}); }
#define HV_ZH_SETTER_(ident, key, kind, def, norms, unc, spread) \
    void Set##ident(const Variant& value, bool inherit, bool setModified, bool notify) \
    { SetValue(pi##ident, value, inherit, setModified, notify); }
#define HV_ZH_GETSET_(ident, key, kind, def, norms, unc, spread) \
    HV_ZH_GETTER_(ident, key, kind, def, norms, unc, spread)          \
    HV_ZH_SETTER_(ident, key, kind, def, norms, unc, spread)
#define HV_ZH_NONE_(ident, key, kind, def, norms, unc, spread)

// What other units supply to the heated zone. They install it with
// TElemZoneHeated::SetServices; while a member is not set the zone answers as
// the comment says.
struct TZoneHeatedServices {
    // Design heating power PhiTotal of the zone [W] (0 while not set).
    double (*DesignHeatingPower)(TElemZoneHeated& zone) = nullptr;
    // The design-power figures of the intermittent-heating model: HVentilation,
    // HTie, HTiue, HTig, HTij, HOpenings, PhiTotal and PhiRH. While not set
    // they stay 0, the model does not run and no reduction is credited.
    void (*IntermittentPower)(TElemZoneHeated& zone, TIntermittentInputs& inputs) = nullptr;
    // Entry of the SBEM activity x building-type matrix for the zone's
    // SBEMBatType and SBEMActivity; -1 when either is unknown (-1 while not set).
    int (*SBEMActivityNumber)(const TElemZoneHeated& zone) = nullptr;
    // Name of the zone's SBEM activity; empty when unknown (empty while not set).
    QString (*SBEMActivityName)(const TElemZoneHeated& zone) = nullptr;
    // True when the zone's SBEM building type has no activity at all in the
    // matrix (false while not set).
    bool (*SBEMActivitiesMissing)(const TElemZoneHeated& zone) = nullptr;
    // True when the zone's HVAC system moves air (false while not set).
    bool (*ServedByAirSystem)(const TElemZoneHeated& zone) = nullptr;
    // The zone's ZONE object (nothing written while not set).
    void (*WriteSBEMObject)(TElemZoneHeated& zone, TElement* context,
                            TSBEMDataWriterCustom& writer, bool& goOn) = nullptr;
    // One key of an imported ZONE object (ignored while not set).
    void (*ReadSBEMProperty)(TElemZoneHeated& zone, const QString& key, const QString& value,
                             TSBEMDataReaderCustom& reader) = nullptr;
};

// The current-record fields of an imported ZONE object that the importer
// turns into the zone's levels.
struct TSBEMZoneRecord {
    int Multiplier = 1;
    double Area = 0;     // floor area of one level [m2]
    double Height = 0;   // storey height [m]
    // ACTIVITY when it named no activity (null otherwise), and ACTIVITY-NAME.
    QString BadActivity;
    QString ActivityName;
};

// The SBEM reader that keeps the current zone record (the importer's reader
// implements it; without it those three keys are read and dropped).
class ISBEMZoneReader {
public:
    virtual ~ISBEMZoneReader() = default;
    virtual TSBEMZoneRecord& CurrentZoneRecord() = 0;
    // The hot-water system made from the file's DHW-GENERATOR object of
    // that name (the element may bear another name in the project).
    virtual TElement* HotWaterOfFile(const QString& name) = 0;
};

// Default linear thermal transmittance [W/(m K)] of the zone junctions by
// kind: 0-6 junctions of metal-clad constructions, 7 none, 8-14 the others.
constexpr int SBEMJunctionKindCount = 15;
extern const double SBEMJunctionPsiDefaults[SBEMJunctionKindCount];

// The what-if ventilation variation of the annual-balance window: while
// Active, a heated zone in value-set mode 0 multiplies its mean air flow by
// Factor (0 = unchanged; 0.25, 0.5 or 0.75). Set for one run only, never stored.
struct TVentilationVariation {
    bool Active = false;
    double Factor = 0;
};
TVentilationVariation& VentilationVariation();

class TElemZoneHeated : public TElemZone, public IHeatedZonePower, public ILinkedHVAC {
    HV_ELEMENT_CLASS(TElemZoneHeated, TElemZone, eltElemZoneHeated)
    HV_DECLARE_PROPERTIES(TElemZone, TELEMZONEHEATED_PROPS)

    template <TPropertyKind K> struct KindTag {};

public:
    TELEMZONEHEATED_LIST(HV_ZH_GETSET_, HV_ZH_GETTER_, HV_ZH_NONE_)

    // Which values the standard-value getters use: 0 the zone's own, 1 the
    // SIA 380/1 proof values, 2 Minergie, 3 Minergie-P (others read as 0).
    // Set by the report runs before they compute; not a property: never
    // written, read, copied or reset. A change moves the calculation-inputs
    // stamp: the standard values, and all worked out from them, change.
    class TValueSetMode {
    public:
        TValueSetMode& operator=(unsigned char mode)
        {
            if (mode != m_mode) {
                m_mode = mode;
                CalculationInputsChanged();
            }
            return *this;
        }
        operator unsigned char() const { return m_mode; }

    private:
        unsigned char m_mode = 0;
    };
    TValueSetMode ValueSetMode;
    // The values of the Minergie workbook link; not a property.
    TMinZone MinZone;
    // The zone's kept flat calculation model (uZoneFlatModel.h); not a
    // property, never copied.
    std::shared_ptr<const TZoneFlatModel> FlatModel;

    // ---- Overrides of the element interface ----
    void InitData(bool inherit) override;
    // "MinRendement" met twice in one block: the second line is the
    // heat-recovery efficiency. Some files hold it under "MinRendementRecup".
    bool ReadProperty(const QString& key, const QString& value) override;
    // "volume_net", "g_area" (one level from the old volume and area) and
    // "cat_bld" (old building category), after the zone base's.
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    // Every property as an own value of the destination (a heated zone).
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    // A new zone takes the SBEMBatType of the open project's building; a
    // new, copied or restored zone takes the value set of the building's
    // calculation type, as the zones already in the tree hold it.
    void AfterInsert(bool isNew) override;
    void AfterRestore() override;
    // The 16 checks in order; without a list the first failure returns 1.
    int Check(int calcType, QStringList* errors) override;
    // a0 and tao0 are read by the SIA 380/1 post-calculation alone; the
    // limit-value and Minergie ventilation figures are only kept.
    bool CalculationReads(int index, int calcType) const override;
    bool SettlesImportCheck(int index) const override;
    // Old air changes per hour become rates per m2; then the children.
    void AfterLoadTree(const TLoadContext& context) override;
    // The value set of the type's calculations (its SIA 380/1 variant).
    void CalcTypeChanged(int calcType) override;
    bool BelongsToZone(const TElement* zone) const override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;
    // Outdoor-air rate of the month per m2 of SRE0 [m3/(h m2)].
    double MonthlyAirFlow(int month) override;
    // The zone's ventilation heat loss of the month [MJ]; the zone argument is
    // not used. EMissingStation when the building's station is not in the
    // climate library.
    double MonthlyLoss(int month, TElement* zone) override;

    // ---- Zone operations ----
    int GetAdjacencyCode() override;                 // 9, as a surface linked to it reports
    double GetVentilationH(int month) override;      // [W/K]
    // Persons x presence hours x heat per person of the value set [MJ].
    double GetPeopleGains(int month) override;
    // SRE0 x electricity x reduction factor of the value set, by month days [MJ].
    double GetElectricGains(int month) override;

    // ---- Services of other units ----
    double DesignHeatingPower() override;            // [W]
    TElement* FindLinkedHVAC() const override;
    int SBEMActivityNumber() const;

    // ---- SBEM queries ----
    // Name of the zone's activity in the activity table; empty when unknown.
    void SBEMActivityName(QString& text) const;
    // The building's direct child whose guid is SBEMZoneSelectedDHW (ASCII
    // case ignored); nullptr when the property is empty or nothing matches.
    TElement* FindLinkedDHW() const;
    // Whether one of the zone's SBEM choices (SBEMLightDFChoice, the fan
    // power choices, SBEMVentMechExh, SBEMLightDisplayEff) is set: any value
    // other than 0 is. The engine input, the check and the window read the
    // choice through this alone.
    bool SBEMChosen(int choiceProperty) const;
    // SBEMSpecificFanPower when chosen, else its declared default.
    double EffectiveFanPower() const;
    // Where the SBEM engine takes the zone's ventilation from
    // (VENT-ZONE-HVAC): true for the HVAC system's, false for the zone's
    // own. A declared source (SBEMVentZoneHVAC: 1 the zone's, 2 the
    // system's) holds; without one (0) the system's when an HVAC system
    // that moves air serves the zone.
    bool SBEMVentilationFromHVAC() const;
    // An HVAC system that moves air serves the zone: where the zone declares
    // no source, its ventilation is that system's.
    bool SBEMServedByAirSystem() const;
    // The zone declares its ventilation its HVAC system's (SBEMVentZoneHVAC
    // 2) while no system that moves air serves it: the engine would get
    // VENT-ZONE-HVAC = HVAC for a ventilation nobody gives.
    bool SBEMVentilationFromSystemWithoutAir() const;
    // Why, in the user's language, as the check and the window say it;
    // empty while the source is sound.
    QString SBEMVentilationWithoutAirText() const;
    // The zone's own fan power applies (its window lets it be edited): the
    // zone is ventilated mechanically and its ventilation is its own.
    bool SBEMFanPowerApplies() const;
    // Default psi of a junction kind, halved when the kind's halving flag is
    // 1; 0 for kind 7 and outside 0..14.
    double DefaultJunctionPsi(int kind) const;
    // That value as a number text with the user's decimal separator.
    void DefaultJunctionPsiText(int kind, QString& text) const;
    // The entered value of junction kind 0..6 or 8..14 when its own check
    // flag is 1, else DefaultJunctionPsi.
    double JunctionPsi(int kind) const;
    // Property indexes of junction kind 0..6 or 8..14: the entered value, its
    // own check flag and the flag that halves the default; false for others.
    static bool JunctionProperties(int kind, int& value, int& checked, int& halving);
    static void SetServices(const TZoneHeatedServices& services);
    static const TZoneHeatedServices& Services();

    // ---- Levels, areas and volumes ----
    // A missing storey height (a height list shorter than the area list)
    // counts as 0; an entry that is not a number counts as 0.
    int GetLevelCount() const;
    double GetLevelArea(int level) const;
    double GetLevelHeight(int level) const;
    bool CheckStoreys(int calcType, bool& failed, QStringList* errors) const;
    double GetSRE0() const;           // sum of the level areas [m2]
    double GetGrossVolume() const;    // sum of area x height [m3]
    double GetNetVolume() const;      // by norm family [m3]
    // The share of the gross volume that is the net volume: 0.8, under the
    // Italian method 0.7 to 0.8 by the thermal capacity.
    double NetVolumeFactor() const;
    double GetSRE() const;            // energy reference area by norm family [m2]
    double GetMeanHeight() const;     // area-weighted storey height [m]; 0 without area
    // Norm family of the open project's calculation type; 0 without a building
    // or for a calculation type outside the norm table.
    int ZoneNormFamily() const;

    // ---- Standard values by value set ----
    double GetStdAirRateDay() const;
    double GetStdAirRateNight() const;
    double GetStdAirRateMin() const;
    double GetStdAirRateMean() const;
    double GetStdPersons() const;
    double GetStdPresenceHours() const;
    double GetStdHeatPerPerson() const;
    double GetStdElectricity() const;
    double GetStdElectricityFactor() const;
    double GetStdLimitBase() const;
    double GetStdLimitIncrement() const;
    double GetStdLimitFactor() const;
    double GetStdClimateCorrection() const;
    double GetStdRefTemperature() const;

    // Room temperature of the month [°C] (month -1: the design value); under
    // EN 13790 and the Italian method with intermittent heating, the weekly
    // mean unless noIntermittent.
    double GetInternalTemperature(int month, bool noIntermittent);
    // Hot-water energy of the month per m2 of SRE [MJ/m2].
    double GetHotWaterEnergy(int month) const;
    // Its sum over the building's heating season [MJ/m2].
    double GetSeasonHotWaterEnergy() const;
    // SIA 380/1 limit value [MJ/(m2 a)] for the envelope factor A_th / A_E;
    // Qhli0 and dQhli in and out. EMissingStation when the building's station
    // is not in the climate library.
    void ComputeLimitValue(double& Qhli0, double& dQhli, double& limit, double& climateFactor,
                           double envelopeFactor);
    // Minergie target of a limit value; 0 outside the Minergie calculation type.
    double GetMinergieLimit(double limit) const;

    // ---- Ventilation and infiltration ----
    double GetAirFlow(int month);                 // mean outdoor-air flow [m3/h]
    double GetDesignVentilationH(int month);      // [W/K]
    // Whether the zone's ventilation coefficients read the area of its
    // surfaces against the exterior (SIA 380/1 with mechanical ventilation),
    // with the area they read (0 when none).
    bool VentilationReadsExteriorArea(double& area);
    // That area, summed as the ventilation sums it, read now [m2].
    double ExteriorEnvelopeArea();
    // A shielding class outside 1..3 gives e = 0 and no infiltration flow.
    void GetInfiltrationCoefficients(double& q50, double& n50, double& e, double& f);
    double GetInfiltrationFlow();                 // [m3/h]

    // ---- Intermittent heating ----
    // The model for one reduced period of the month (EMissingStation without
    // the building's station).
    TIntermittentResult ComputeIntermittentHeating(int month, double reducedTemperature,
                                                   double hours);
    // Replaces theta by the weekly mean under the zone's reduced periods;
    // basePower receives the model's base power of the last period computed.
    void ApplyIntermittentHeating(double& theta, int month, double& basePower);

    // ---- Italian limits of the zone ----
    // EPi limit [MJ/(m2 a)] for the zone's dispersing surface S [m2] and its
    // gross volume, at the building's station (EMissingStation without it).
    double ItalianEPiLimit(double dispersingSurface) const;
    double ItalianVolumeLossLimit(double dispersingSurface) const;
    double ItalianHotWaterEfficiency() const;
    double ItalianRenewableHotWater() const;
    double ItalianHotWaterNeeds() const;

protected:
    TElemZoneHeated() = default;

private:
    // Room temperatures of the months (index month + 1, -1 the design value)
    // with and without the intermittent model, kept while nothing a
    // calculation reads changes: every element of the zone asks for them.
    // Outside uncertainty runs also the room temperature of the value set
    // (Base) and what decides whether the intermittent model applies: a month
    // without that model takes Base without reading the zone again.
    struct TKeptTemperatures {
        TCalculationState State;
        std::array<std::array<bool, 2>, 14> Has{};
        std::array<std::array<double, 2>, 14> Theta{};
        bool HasBase = false;
        double Base = 0;
        int Family = 0;
        int InterHeating = 0;
    };
    TKeptTemperatures m_keptTemperatures;
    // The ventilation inputs by (with altitude, with exterior area), kept
    // while nothing changes: every month asks for them several times.
    struct TKeptVentilation {
        TCalculationState State;
        bool Has = false;
        TVentilationInputs Inputs;
    };
    std::array<TKeptVentilation, 4> m_keptVentilation;
    // The ventilation coefficient of each month, asked by the month's loss
    // and by its balance.
    TKeptMonthly m_keptVentilationH;
    // The ventilation coefficients of fixed air rates, the same every month.
    TKeptFigure m_keptFixedVentilationH;
    TKeptFigure m_keptFixedDesignVentilationH;
    mutable TKeptFigure m_keptSRE;
    mutable TKeptFigure m_keptSRE0;
    mutable TKeptFigure m_keptNormFamily;
    // The hot-water energy of the season, kept outside uncertainty runs.
    mutable TKeptFigure m_keptSeasonHotWater;
    // Persons, presence hours, heat per person, electricity and its factor.
    mutable std::array<TKeptFigure, 5> m_keptGainFigures;
    double SREOfTree() const;
    double SRE0OfTree() const;
    QString TypedValue(int index, KindTag<pkText>) const;
    int TypedValue(int index, KindTag<pkInt>) const;
    double TypedValue(int index, KindTag<pkReal>) const;
    Variant TypedValue(int index, KindTag<pkRealList>) const;

    // The kept record while nothing changed, else one read anew; valid until
    // the next call.
    const TVentilationInputs& VentilationInputs(bool withAltitude, bool withExteriorArea = false);
    void ReadVentilationInputs(TVentilationInputs& in, bool withAltitude, bool withExteriorArea);
    static bool InputsReadExteriorArea(const TVentilationInputs& in, bool withExteriorArea);
    void FillHotWaterInputs(THotWaterInputs& in) const;
    void FillIntermittentInputs(TIntermittentInputs& in, int month);
    int CalcTypeOfBuilding() const;
    int NormFamilyOfTree() const;

    // How many "MinRendement" lines the block being read has had.
    int m_minRendementLines = 0;
};
