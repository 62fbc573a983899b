#pragma once
// The combined heat and power generator of the building (at most one) as the
// SBEM engine takes it: thermal efficiency, the shares of space heat and hot
// water it supplies, its heat to power ratio and its fuel.
#include "uElemSysHVAC.h"

#define TELEMSYSCHP_PROPS(P)                                                                     \
    P(SBEMCHPDHWSupplied, "SBEMCHPDHWSupplied", pkReal, "0.6", 64, ukNone, 0)                    \
    P(SBEMCHPEfficiency, "SBEMCHPEfficiency", pkReal, "0.4", 64, ukNone, 0)                      \
    P(SBEMCHPFuel, "SBEMCHPFuel", pkInt, "0", 64, ukNone, 0)                                     \
    P(SBEMCHPHeatSupplier, "SBEMCHPHeatSupplier", pkReal, "0.4", 64, ukNone, 0)                  \
    P(SBEMCHPHPRatio, "SBEMCHPHPRatio", pkReal, "0.5", 64, ukNone, 0)

class TElemSysCHP : public TElemSystem {
    HV_ELEMENT_CLASS(TElemSysCHP, TElemSystem, eltElemSysCHP)
    HV_DECLARE_PROPERTIES(TElemSystem, TELEMSYSCHP_PROPS)

public:
    TELEMSYSCHP_PROPS(HV_ITEM_GETSET_)

    // ---- Overrides of the element interface ----
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;

protected:
    TElemSysCHP() = default;
};
