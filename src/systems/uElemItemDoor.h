#pragma once
// The door: one or more identical doors set into a wall, roof or floor. Its
// opening (area of one door times the number of doors) is taken out of the
// parent surface; H counts the construction over all doors and the thermal
// bridge once per door. It writes the SBEM DOOR object and hands the keys of
// an imported DOOR object to the importer's door record.
#include "uElemItemPartSurf.h"
#include "envelope/uElemEnveloppe.h"
#include "envelope/uLaterMonths.h"

#include <QStringList>

// The SBEM door types, indexed by SBEMTypeDoor: "Personnel Doors",
// "Vehicle Access Doors", "High Usage Entrance Doors".
const QStringList& SBEMDoorTypeTexts();

// What an imported DOOR object holds until the importer builds the door.
struct TSBEMDoorRecord {
    int TypeIndex = 0;          // index into SBEMDoorTypeTexts
    double Area = 0;            // area of one door [m2]
    int Multiplier = 0;         // number of doors
    QString Construction;       // name of the CONSTRUCTION object
};

// The SBEM reader that keeps the current door record (the importer's reader
// implements it; without it the door keys are read and dropped).
class ISBEMDoorReader {
public:
    virtual ~ISBEMDoorReader() = default;
    virtual TSBEMDoorRecord& CurrentDoor() = 0;
};

// The 22 properties in declaration and file order (after Area_B). UNIPermSerr
// applies under the Italian calculation type only (norm-set bit 5).
#define TELEMITEMDOOR_PROPS(P)                                                       \
    P(Absorption, "Absorption", pkReal, "0.7", 0, ukBounded, 0.05)                   \
    P(B_Radiatif, "B_Radiatif", pkInt, "0", 0, ukNone, 0)                            \
    P(Cm, "Cm", pkReal, "50", 0, ukNone, 0)                                          \
    P(Cm2, "Cm2", pkReal, "50", 64, ukNone, 0)                                       \
    P(DoorPlus, "DoorPlus", pkInt, "0", 0, ukNone, 0)                                \
    P(Emissivity, "Emissivity", pkReal, "0.9", 0, ukBounded, 0.05)                   \
    P(Length, "Length", pkReal, "0", 0, ukRelative, 0.05)                            \
    P(NbObjects, "NbObjects", pkInt, "1", 0, ukNone, 0)                              \
    P(SBEMMETAL_CLADDING, "SBEMMETAL_CLADDING", pkInt, "0", 64, ukNone, 0)           \
    P(SBEMTypeDoor, "SBEMTypeDoor", pkInt, "0", 64, ukNone, 0)                       \
    P(Type_ThermalBriges, "Type_ThermalBriges", pkInt, "5", 0, ukNone, 0)            \
    P(U_Element_calculated, "U_Element_calculated", pkInt, "0", 0, ukNone, 0)        \
    P(U_Element_HRExt, "U_Element_HRExt", pkReal, "0.7", 0, ukNone, 0)               \
    P(U_Element_HRInt, "U_Element_HRInt", pkReal, "0.5", 0, ukNone, 0)               \
    P(U_Element_TempExt, "U_Element_TempExt", pkReal, "-10", 0, ukNone, 0)           \
    P(U_Element_TempInt, "U_Element_TempInt", pkReal, "20", 0, ukNone, 0)            \
    P(U_Element_Type, "U_Element_Type", pkTextList, "", 0, ukNone, 0)                \
    P(U_Element_Width, "U_Element_Width", pkRealList, "0", 0, ukNone, 0)             \
    P(U_Value_Lin, "U_Value_Lin", pkReal, "0", 0, ukRelative, 0.1)                   \
    P(U_Value, "U_Value", pkReal, "2", 0, ukRelative, 0.1)                           \
    P(UNIPermSerr, "UNIPermSerr", pkInt, "1", 32, ukNone, 0)                         \
    P(VentilatedWall, "VentilatedWall", pkInt, "0", 0, ukNone, 0)

class TElemItemDoor : public TElemItemLayered, public IEnvelopeOpening, public IParentSurfaceLossItem {
    HV_ELEMENT_CLASS(TElemItemDoor, TElemItem, eltElemItemDoor)
    HV_DECLARE_PROPERTIES(TElemItem, TELEMITEMDOOR_PROPS)

public:
    TELEMITEMDOOR_PROPS(HV_ITEM_GETSET_)

    // ---- Areas ----
    // Area_B x NbObjects: what the parent surface takes out of its area.
    double GetOpeningArea() const override;
    // ItemArea x NbObjects: the area of H and of the gains.
    double GetTotalArea() override;

    // ---- Overrides of the element interface ----
    void CopyPropertiesTo(TElement* destination) const override;
    bool SettlesImportCheck(int index) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    // The DOOR object (whatever the surface) and its DOOR-TM-BRIDGE object.
    // EConvertError, before anything is written, when SBEMTypeDoor names no
    // door type.
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;
    double HeatTransferCoefficient() override;      // [W/K], cached until ResetResult
    double HPerArea() override;
    double ReductionFactor(int month) override;     // the parent surface's
    double UsedU() override;
    double MonthlyLoss(int month, TElement* zone) override;     // [MJ]
    double MonthlySolarGain(int month) override;                // [MJ]
    QString SIACode() override;
    double ItemU() override;
    const TElementClass& ParentSurfaceLossClass() const override { return StaticClass(); }

protected:
    TElemItemDoor() = default;
    const TItemConstructionIndex& ConstructionIndex() const override
    {
        return ItemConstructionIndex<TElemItemDoor>();
    }
};
