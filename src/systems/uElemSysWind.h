#pragma once
// Wind generators of the building as the SBEM engine takes them: rotor
// diameter, hub height, rated power, number of identical generators and
// terrain.
#include "uElemSysHVAC.h"

#define TELEMSYSWIND_PROPS(P)                                                                    \
    P(Multiplier, "Multiplier", pkInt, "1", 0, ukNone, 0)                                        \
    P(SBEMWindDiameter, "SBEMWindDiameter", pkReal, "0", 64, ukNone, 0)                          \
    P(SBEMWindHub, "SBEMWindHub", pkReal, "0", 64, ukNone, 0)                                    \
    P(SBEMWindPower, "SBEMWindPower", pkReal, "0", 64, ukNone, 0)                                \
    P(SBEMWindTerrain, "SBEMWindTerrain", pkInt, "0", 64, ukNone, 0)

class TElemSysWind : public TElemSystem {
    HV_ELEMENT_CLASS(TElemSysWind, TElemSystem, eltElemSysWind)
    HV_DECLARE_PROPERTIES(TElemSystem, TELEMSYSWIND_PROPS)

public:
    TELEMSYSWIND_PROPS(HV_ITEM_GETSET_)

    // ---- Overrides of the element interface ----
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;

protected:
    TElemSysWind() = default;
};
