#pragma once
// The HVAC system: one heating, ventilation and air-conditioning system of the
// building as the SBEM engine describes it (system type, heat source and fuel,
// heat and cold generators, heat recovery, leakage, fan power, control
// correction). From a table of coefficients per system type it derives the
// three seasonal figures the engine expects: heating seasonal system
// efficiency, cooling seasonal system energy efficiency ratio and auxiliary
// energy. Heated zones and hot-water generators name it by its guid.
//
// This unit also holds what the energy systems share for their SBEM objects:
// the guarded list lookup they write with and the log of an unknown key.
#include "uElemItemPartSurf.h"
#include "sbem/uSBEMLists.h"
#include "uPropertyCaption.h"

#include <functional>

// ---- Shared by the energy systems -------------------------------------------------------

// The entry of a list that an element property indexes; EConvertError naming
// the element and the key when the index lies outside the list.
// The check of a choice among one of the method's lists: the reason names
// the choice as its window captions it (captionKey) and the list's names.
bool CheckSBEMListChoice(const TElement& element, int choiceProperty, const QStringList& list,
                         const char* captionKey, const char16_t* captionFrench, bool& failed,
                         QStringList* errors);
QString CheckedSBEMText(const QStringList& list, int index, const TElement& element,
                        const char* key);
// The options a window's list offers, for the check of a choice among them.
QList<TListOption> SBEMListOptions(const TSBEMItemList& list);
QList<TListOption> SBEMListOptions(const QStringList& list);

// Logs a key that the element's SBEM object does not know.
void LogUnknownSBEMKey(TSBEMDataReaderCustom& reader, const TElement& element, const QString& key,
                       const QString& value);

// Every open element editor of the project and of the models updates its
// controls (a system appeared, went or came back: the choices of the other
// editors change).
void UpdateAllSystemEditors(TElement* self);

// A value that the editor's field of a system property can hold. A value
// outside it (an imported file, a project written elsewhere) is shown as it
// is but cannot be typed: the import logs it, kept as read, and the
// element's check names it until it is mended, so that what the field shows
// is what the engine receives.
struct TFieldLimit {
    int Property;          // property index
    const char* SBEMKey;   // the key of the element's SBEM object that sets it
    double Min;            // -HUGE_VAL: no lower bound
    double Max;            // HUGE_VAL: no upper bound (a value that is not finite is never held)
    bool Whole;            // whole numbers only
    // Whether the value counts now (the engine gets it, directly or through
    // a figure computed from it); none: always.
    std::function<bool(const TElement&)> Applies;
};
// The limits of the SBEM systems' fields (HVAC, hot water, CHP, photovoltaic,
// wind); none for other elements.
QList<TFieldLimit> SBEMFieldLimits(const TElement& element);
bool FieldLimitApplies(const TElement& element, const TFieldLimit& limit);
bool OutsideFieldLimit(double value, const TFieldLimit& limit);
// The range as a user reads it: "0 .. 10", ">= 0", "whole number"; the
// figures times scale (the factor by which a field shows them).
QString FieldLimitText(const TFieldLimit& limit, double scale = 1);
// After the element's SBEM object was read: one log line per value outside
// its field.
void LogValuesOutsideFields(const TElement& element, TSBEMDataReaderCustom& reader);
// The check's line for each value outside its field (calculation type 6),
// but those of told; true when the chain stops (no error list and a value is
// outside).
bool CheckValuesOutsideFields(const TElement& element, bool& failed, QStringList* errors,
                              const QList<int>& told = {});
// A figure the element's check asks more of than its field holds (> least,
// or >= least with atLeast): when it fails either, one line names it with
// its value and the whole limit, the field's range and whole numbers
// included, in the field's unit; the property joins told, which the field
// and figure checks leave then. True when the chain stops.
bool CheckSystemFigure(const TElement& element, int property, bool applies, double least, bool atLeast,
                       QList<int>& told, bool& failed, QStringList* errors);

// The importer's reader, which keeps the flag that makes it discard the HVAC
// system being read ("No Heating or Cooling").
class ISBEMHVACReader {
public:
    virtual ~ISBEMHVACReader() = default;
    virtual void SetNoHeatingOrCooling(bool on) = 0;
};

// ---- Properties ----------------------------------------------------------------------------

// The 45 keys in file order. P: getter and setter; G: getter only (the value
// changes through the project file and the copies alone).
#define TELEMSYSHVAC_LIST(P, G)                                                                   \
    P(Multiplier, "Multiplier", pkInt, "1", 0, ukNone, 0)                                         \
    P(SBEMAHUCENLeakage, "SBEMAHUCENLeakage", pkInt, "0", 64, ukNone, 0)                          \
    P(SBEMAHUCENLeakageChoice, "SBEMAHUCENLeakageChoice", pkInt, "0", 64, ukNone, 0)              \
    P(SBEMAHULeakage, "SBEMAHULeakage", pkInt, "0", 64, ukNone, 0)                                \
    P(SBEMAHULeakageChoice, "SBEMAHULeakageChoice", pkInt, "0", 64, ukNone, 0)                    \
    P(SBEMChillerEfficiency, "SBEMChillerEfficiency", pkReal, "0", 64, ukNone, 0)                 \
    P(SBEMChillerEfficiencyChoice, "SBEMChillerEfficiencyChoice", pkInt, "0", 64, ukNone, 0)      \
    P(SBEMChillerPower, "SBEMChillerPower", pkInt, "0", 64, ukNone, 0)                            \
    P(SBEMChillerType, "SBEMChillerType", pkInt, "0", 64, ukNone, 0)                              \
    P(SBEMCoolSEER, "SBEMCoolSEER", pkReal, "0", 64, ukNone, 0)                                   \
    P(SBEMCoolSEERChoice, "SBEMCoolSEERChoice", pkInt, "0", 64, ukNone, 0)                        \
    G(SBEMCoolSSEER, "SBEMCoolSSEER", pkReal, "0", 64, ukNone, 0)                                 \
    P(SBEMCTRLComplies, "SBEMCTRLComplies", pkInt, "0", 64, ukNone, 0)                            \
    P(SBEMCTRLCorrection, "SBEMCTRLCorrection", pkReal, "0", 64, ukNone, 0)                       \
    P(SBEMCTRLDemand, "SBEMCTRLDemand", pkInt, "0", 64, ukNone, 0)                                \
    P(SBEMCTRLFrost, "SBEMCTRLFrost", pkInt, "0", 64, ukNone, 0)                                  \
    P(SBEMCTRLHighLow, "SBEMCTRLHighLow", pkInt, "0", 64, ukNone, 0)                              \
    P(SBEMCTRLSelfLearning, "SBEMCTRLSelfLearning", pkInt, "0", 64, ukNone, 0)                    \
    P(SBEMCTRLSetBack, "SBEMCTRLSetBack", pkInt, "0", 64, ukNone, 0)                              \
    P(SBEMCTRLTiming, "SBEMCTRLTiming", pkInt, "0", 64, ukNone, 0)                                \
    P(SBEMCTRLWeather, "SBEMCTRLWeather", pkInt, "0", 64, ukNone, 0)                              \
    P(SBEMCTRLZone, "SBEMCTRLZone", pkInt, "0", 64, ukNone, 0)                                    \
    P(SBEMECAChiller, "SBEMECAChiller", pkInt, "0", 64, ukNone, 0)                                \
    P(SBEMECAHS, "SBEMECAHS", pkInt, "0", 64, ukNone, 0)                                          \
    P(SBEMFuel, "SBEMFuel", pkInt, "0", 64, ukNone, 0)                                            \
    P(SBEMHeatRecovery, "SBEMHeatRecovery", pkInt, "0", 64, ukNone, 0)                            \
    G(SBEMHeatSource, "SBEMHeatSource", pkInt, "0", 64, ukNone, 0)                                \
    G(SBEMHeatSSEFF, "SBEMHeatSSEFF", pkReal, "0", 64, ukNone, 0)                                 \
    G(SBEMHSAfter, "SBEMHSAfter", pkInt, "0", 64, ukNone, 0)                                      \
    P(SBEMHSCHP, "SBEMHSCHP", pkInt, "0", 64, ukNone, 0)                                          \
    P(SBEMHSEfficiency, "SBEMHSEfficiency", pkReal, "0", 64, ukNone, 0)                           \
    P(SBEMHSEfficiencyChoice, "SBEMHSEfficiencyChoice", pkInt, "0", 64, ukNone, 0)                \
    G(SBEMHSRadiant, "SBEMHSRadiant", pkReal, "0.4", 64, ukNone, 0)                               \
    P(SBEMHSSSEFF, "SBEMHSSSEFF", pkReal, "0", 64, ukNone, 0)                                     \
    P(SBEMHSSSEFFChoice, "SBEMHSSSEFFChoice", pkInt, "0", 64, ukNone, 0)                          \
    P(SBEMHVACAuxEnergy, "SBEMHVACAuxEnergy", pkReal, "0", 64, ukNone, 0)                         \
    G(SBEMHVACAuxEnergyChecked, "SBEMHVACAuxEnergyChecked", pkInt, "0", 64, ukNone, 0)            \
    P(SBEMHVACHSGenLater, "SBEMHVACHSGenLater", pkInt, "0", 64, ukNone, 0)                        \
    P(SBEMHVACInstHeatingSource, "SBEMHVACInstHeatingSource", pkInt, "0", 64, ukNone, 0)          \
    P(SBEMHVACType, "SBEMHVACType", pkInt, "0", 64, ukNone, 0)                                    \
    P(SBEMRadiant, "SBEMRadiant", pkReal, "0", 64, ukNone, 0)                                     \
    P(SBEMRecircReduc, "SBEMRecircReduc", pkInt, "0", 64, ukNone, 0)                              \
    P(SBEMSpecificFanPower, "SBEMSpecificFanPower", pkReal, "0", 64, ukNone, 0)                   \
    P(SBEMSpecificFanPowerChoice, "SBEMSpecificFanPowerChoice", pkInt, "0", 64, ukNone, 0)        \
    G(SBEMSYSSEFF, "SBEMSYSSEFF", pkReal, "0", 64, ukNone, 0)

#define TELEMSYSHVAC_PROPS(P) TELEMSYSHVAC_LIST(P, P)

class TElemSysHVAC : public TElemSystem {
    HV_ELEMENT_CLASS(TElemSysHVAC, TElemSystem, eltElemSysHVAC)
    HV_DECLARE_PROPERTIES(TElemSystem, TELEMSYSHVAC_PROPS)

public:
    TELEMSYSHVAC_LIST(HV_ITEM_GETSET_, HV_ITEM_GET_)

    // ---- Constant tables ----
    static constexpr int SystemTypeCount = 26;
    static const double SBEMAHULeakageFactors[3];
    static const double SBEMDuctLeakageFactors[4];
    static const double SBEMDefaultSFP[SystemTypeCount];
    static const double SBEMHVACCoefficients[15][SystemTypeCount];

    // ---- Classification ----
    // Air distribution: heat recovery, leakage and fan power apply.
    bool IsAirSystem() const;
    // Heating and cooling (system types 10 to 25).
    bool HasCooling() const;
    // Whether a chiller type is one of the condenser kinds the cooling
    // window offers (an index into SBEMGeneratorNames).
    static bool IsCondenserKind(int chillerType);

    // ---- Choices ----
    // Whether a choice property (SBEMHSEfficiencyChoice, SBEMHSSSEFFChoice,
    // SBEMHVACAuxEnergyChecked, the leakage choices, ...) chooses the value
    // entered, or the class: any value other than 0 does. The figures the
    // engine gets, the checks and the window read a choice through this
    // alone.
    bool Chosen(int choiceProperty) const;

    // ---- Efficiencies and factors (recomputed on every call) ----
    double GetHeatGeneratorEfficiency() const;
    double GetChillerSEER() const;
    double GetSFP() const;
    double GetLeakageFactor() const;
    double ComputeHeatSSEFF() const;
    double ComputeCoolSSEER() const;
    double ComputeAuxEnergy() const;
    // The seasonal figures the engine gets: the value entered where its
    // choice is set (heating seasonal system efficiency, cooling seasonal
    // efficiency, auxiliary energy), the computed one otherwise.
    double EngineHeatSSEFF() const;
    double EngineCoolSSEER() const;
    double EngineAuxEnergy() const;
    // A figure as the window shows it: rounded to three decimals.
    static QString FigureText(double value);
    // Whether the heating (cooling) seasonal figure the engine would get
    // now cannot be right: the heating one above its heat generator's
    // seasonal efficiency or not a number, the cooling one not positive in a
    // system that cools. The check refuses the system then.
    bool HeatSSEFFRefused() const;
    bool CoolSSEERRefused() const;
    // Why, in the user's language, with what would be accepted: the value
    // the system can hold where one is entered, else the request for the
    // system's own value. Empty while the figure can be used.
    QString HeatSSEFFRefusal() const;
    QString CoolSSEERRefusal() const;
    // Whether the fuel held is one its heat generator does not burn (both
    // held within their lists); `fuels` then holds the generator's fuels.
    bool FuelNotBurnt(QStringList* fuels = nullptr) const;
    // Why, in the user's language, for the line under the fuel's list;
    // empty while the generator burns it.
    QString FuelRefusal() const;
    // Whether the value under a key of the system's object lies outside
    // what its field holds while the engine gets it (the check names it).
    bool FigureOutsideField(const QString& key) const;

    // The object that gathers the zones without HVAC system.
    static void WriteSBEMZonesWithoutHVAC(TSBEMDataWriterCustom& writer);

    // ---- Overrides of the element interface ----
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    void AfterInsert(bool isNew) override;
    void AfterTrash() override;
    void AfterRestore() override;
    int Check(int calcType, QStringList* errors) override;
    // The seasonal figures kept from older files are never read: the engine
    // gets those the system computes.
    bool CalculationReads(int index, int calcType) const override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;
    void EndSBEMObject(TSBEMDataReaderCustom& reader) override;
    bool SBEMValueNow(const QString& key, QString& value, bool& entered) override;
    QString SBEMValueRefusal(const QString& key) override;

protected:
    TElemSysHVAC() = default;

private:
    // Value of a row of the coefficient table for the current type (0 outside
    // the types).
    double Coefficient(int row) const;
    bool ValidType() const;
    // The control correction as a factor: an unset (not positive) correction
    // counts as none.
    double ControlFactor() const;

    // While an SBEM object is read: the seasonal figures of the file (key,
    // text) that did not read, told at the object's end.
    QList<QPair<QString, QString>> m_unreadFigures;
    // Keys of the object that look like a seasonal figure's, misspelt (key,
    // value), and the seasonal figures the object gives.
    QList<QPair<QString, QString>> m_misspeltFigures;
    QStringList m_figuresGiven;
    // Whether the object read names its heat generator, and whether its
    // type drops it ("No Heating or Cooling").
    bool m_heatSourceGiven = false;
    bool m_noHeatingOrCooling = false;
};
