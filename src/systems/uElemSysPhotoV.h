#pragma once
// Photovoltaic fields of the building as the SBEM engine takes them: panel
// area, orientation, tilt, number of identical fields and panel type.
#include "uElemSysHVAC.h"

#define TELEMSYSPHOTOV_PROPS(P)                                                                  \
    P(Area_B, "Area_B", pkReal, "0", 0, ukRelative, 0.01)                                        \
    P(Incline, "Incline", pkReal, "45", 0, ukNormal, 0.1)                                        \
    P(Multiplier, "Multiplier", pkInt, "1", 0, ukNone, 0)                                        \
    P(Orientation, "Orientation", pkReal, "180", 0, ukNormal, 5)                                 \
    P(SBEMPVSType, "SBEMPVSType", pkInt, "0", 64, ukNone, 0)

class TElemSysPhotoV : public TElemSystem {
    HV_ELEMENT_CLASS(TElemSysPhotoV, TElemSystem, eltElemSysPhotoV)
    HV_DECLARE_PROPERTIES(TElemSystem, TELEMSYSPHOTOV_PROPS)

public:
    TELEMSYSPHOTOV_PROPS(HV_ITEM_GETSET_)

    // ---- Overrides of the element interface ----
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;

protected:
    TElemSysPhotoV() = default;
};
