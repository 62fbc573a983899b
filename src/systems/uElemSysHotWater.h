#pragma once
// The hot-water system: one domestic hot-water generator as the SBEM engine
// describes it, either an independent generator (kind, fuel, efficiency,
// construction after 1998) or the central-heating boiler of an HVAC system of
// the building, with an optional storage and an optional secondary
// circulation. Heated zones and solar collectors name it by its guid.
#include "uElemSysHVAC.h"

// The 15 properties in file order. The pump power is kept under a doubled key.
#define TELEMSYSHOTWATER_LIST(P, T)                                                              \
    P(Multiplier, "Multiplier", pkInt, "1", 0, ukNone, 0)                                        \
    P(SBEMDHWChoice, "SBEMDHWChoice", pkInt, "0", 64, ukNone, 0)                                 \
    P(SBEMDHWCirculation, "SBEMDHWCirculation", pkReal, "0", 64, ukNone, 0)                      \
    P(SBEMDHWEfficiency, "SBEMDHWEfficiency", pkReal, "0", 64, ukNone, 0)                        \
    P(SBEMDHWEfficiencyChoice, "SBEMDHWEfficiencyChoice", pkInt, "0", 64, ukNone, 0)             \
    P(SBEMDHWGenerator, "SBEMDHWGenerator", pkInt, "0", 64, ukNone, 0)                           \
    P(SBEMDHWGenLater, "SBEMDHWGenLater", pkInt, "0", 64, ukNone, 0)                             \
    T(SBEMDHWHVAC, "SBEMDHWHVAC", pkText, "0", 64, ukNone, 0)                                    \
    P(SBEMDHWLoopLength, "SBEMDHWLoopLength", pkReal, "0", 64, ukNone, 0)                        \
    P(SBEMDHWPumpPower, "SBEMDHWPumpPowerSBEMDHWPumpPower", pkReal, "0", 64, ukNone, 0)          \
    P(SBEMDHWSecondary, "SBEMDHWSecondary", pkInt, "0", 64, ukNone, 0)                           \
    P(SBEMDHWStorageChoice, "SBEMDHWStorageChoice", pkInt, "0", 64, ukNone, 0)                   \
    P(SBEMDHWStorageLos, "SBEMDHWStorageLos", pkReal, "0", 64, ukNone, 0)                        \
    P(SBEMFuel, "SBEMFuel", pkInt, "0", 64, ukNone, 0)                                           \
    P(Volume_net, "Volume_net", pkReal, "0", 0, ukRelative, 0.015)

#define TELEMSYSHOTWATER_PROPS(P) TELEMSYSHOTWATER_LIST(P, P)

// Getter and setter of the text property.
#define HV_DHW_TEXT_(ident, key, kind, def, norms, unc, spread)                            \
    QString Get##ident() const { return GetText(pi##ident, QStringLiteral(def)); }         \
    void Set##ident(const Variant& value, bool inherit, bool setModified, bool notify)    \
    { SetValue(pi##ident, value, inherit, setModified, notify); }

class TElemSysHotWater : public TElemSystem {
    HV_ELEMENT_CLASS(TElemSysHotWater, TElemSystem, eltElemSysHotWater)
    HV_DECLARE_PROPERTIES(TElemSystem, TELEMSYSHOTWATER_PROPS)

public:
    TELEMSYSHOTWATER_LIST(HV_ITEM_GETSET_, HV_DHW_TEXT_)

    // Whether a choice property (SBEMDHWChoice, SBEMDHWEfficiencyChoice,
    // SBEMDHWStorageChoice, SBEMDHWSecondary, SBEMDHWGenLater) is set: any
    // value other than 0 is. The engine input, the check and the window read
    // a choice through this alone.
    bool Chosen(int choiceProperty) const;
    // The HVAC system among the building's active children whose guid is
    // SBEMDHWHVAC; nullptr when none is (or the guid names something else).
    TElemSysHVAC* GetHVACSystem() const;
    // The entered efficiency when chosen, else the default of the kind.
    // Whether the engine gets the efficiency entered: an independent
    // generator whose efficiency choice is set (any value other than 0).
    bool GetsOwnEfficiency() const;
    double GetGeneratorEfficiency() const;
    // After an import: chooses the HVAC system whose boiler this generator
    // uses, from the imported fuel, CHP flag and efficiency.
    void AutoSelectHVAC(TSBEMDataReaderCustom& reader);

    // ---- What the SBEM import read (cleared for a new element) ----
    bool ImportBoiler = false;
    int ImportFuel = 0;
    bool ImportCHP = false;
    double ImportEfficiency = 0;

    // ---- Overrides of the element interface ----
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    void AfterInsert(bool isNew) override;
    void AfterTrash() override;
    void AfterRestore() override;
    int Check(int calcType, QStringList* errors) override;
    // An EHelvora "Invalid selected HVAC" before anything is written when the
    // boiler's HVAC system does not exist.
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;

protected:
    TElemSysHotWater() = default;
};
