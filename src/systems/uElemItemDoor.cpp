// Door.
#include "uElemItemDoor.h"
#include "uChoice.h"

#include "uErrors.h"
#include "uNormTables.h"
#include "uSBEMCustom.h"
#include "uPropertyCaption.h"

HV_DEFINE_ELEMENT_CLASS(TElemItemDoor, TElemItem)
HV_DEFINE_PROPERTIES(TElemItemDoor, TElemItem, TELEMITEMDOOR_PROPS)

using namespace itemterms;

// Returns the SBEM door type names in a fixed order, built once on the first call. A door's
// SBEMTypeDoor is an index into this list: writing emits the text at that index, and reading turns
// a text back into its index.
const QStringList& SBEMDoorTypeTexts()
{
    static const QStringList texts = {QStringLiteral("Personnel Doors"),
                                      QStringLiteral("Vehicle Access Doors"),
                                      QStringLiteral("High Usage Entrance Doors")};
    return texts;
}

namespace {
// Valid indices run from 0 to size−1, which is 0..2 for the three names. Negative or larger
// values, such as ones read from a file, fail here.
bool ValidDoorType(int index)
{
    return index >= 0 && index < SBEMDoorTypeTexts().size();
}
} // namespace

// ---- Areas ------------------------------------------------------------------------

double TElemItemDoor::GetOpeningArea() const
{
    // Counts every object. For example, an Area_B of 2.0 with 3 objects gives 6.0.
    return GetArea_B() * GetNbObjects();
}

double TElemItemDoor::GetTotalArea()
{
    // Built from ItemArea rather than Area_B. HeatTransferCoefficient, HPerArea, ItemU and
    // MonthlySolarGain use this total.
    return ItemArea() * GetNbObjects();
}

// ---- Element interface ----------------------------------------------------------------

bool TElemItemDoor::SettlesImportCheck(int index) const
{
    // Only the U value, the two Cm values and the calculated element U settle the import check for
    // a door. Any other index gives false.
    return index == piU_Value || index == piCm || index == piCm2 || index == piU_Element_calculated;
}

void TElemItemDoor::CopyPropertiesTo(TElement* destination) const
{
    TElemItem::CopyPropertiesTo(destination);
    // The base call above copies the base item's properties in every case. The door's own range,
    // after the base item's end, is copied only when the destination is also a door.
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemItem::kPropEnd, kPropEnd);
}

QString TElemItemDoor::EditorFormClass() const { return QStringLiteral("TfmItemDoor"); }

QString TElemItemDoor::DefaultName() const
{
    return TranslateText(QStringLiteral("ItemDoor"), QStringLiteral("Porte"));
}

// Runs the checks in order and returns 1 as soon as one asks to stop. Checks that only set failed
// let the run continue, and the final result is 1 if any of them did. Calc type 6 adds the Cm,
// absorption and door type checks.
int TElemItemDoor::Check(int calcType, QStringList* errors)
{
    bool failed = false;
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    if (calcType == 6) {
        if (CheckEngineCm(failed, errors))
            return 1;
        if (CheckFigureLimit(*this, GetAbsorption() <= 0, QStringLiteral("Absorption"), GetAbsorption(), 0, false,
                             failed, errors))
            return 1;
        // A door type read from a file that names none of the SBEM door types.
        if (CheckMessage(!ValidDoorType(GetSBEMTypeDoor()), failed, errors,
                         QStringLiteral("SBEMTypeDoor"),
                         QStringLiteral(u"Type de porte SBEM inconnu dans %s")))
            return 1;
    }
    // Fewer than one object, or an Area_B of zero or less, fails.
    if (CheckFigureLimit(*this, GetNbObjects() < 1, QStringLiteral("NbObjects"), GetNbObjects(), 1, true, failed,
                         errors))
        return 1;
    if (CheckFigureLimit(*this, GetArea_B() <= 0, QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    if (CheckBridge(*this, QStringLiteral("Length"), GetLength(), GetU_Value_Lin(), failed, errors))
        return 1;
    // Only when the radiative balance is nonzero does a zero absorption or emissivity fail.
    if (GetB_Radiatif() != 0
        && CheckMessage(GetAbsorption() == 0 || GetEmissivity() == 0, failed, errors,
                        QStringLiteral("StdB_radiatif"),
                        QStringLiteral(u"«\u00a0Bilan radiatif\u00a0» et «\u00a0Emissivité\u00a0» ou «\u00a0Coeff d'absorption\u00a0» <= 0 %s")))
        return 1;
    if (Construction().CheckU(failed, errors))
        return 1;
    return failed ? 1 : 0;
}

// ---- SBEM ---------------------------------------------------------------------------

void TElemItemDoor::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // An invalid type throws before any object is begun, so no partial door block is written. The
    // message gives the allowed range, 0..2 here.
    const int type = GetSBEMTypeDoor();
    if (!ValidDoorType(type))
        throw EConvertError(QStringLiteral("%1 : SBEMTypeDoor %2 (0..%3)")
                                .arg(Name(), QString::number(type),
                                     QString::number(SBEMDoorTypeTexts().size() - 1)));
    writer.BeginObject(4, this, QString());
    writer.WriteInt(QStringLiteral("MULTIPLIER"), GetNbObjects());
    writer.WriteString(QStringLiteral("TYPE"), SBEMDoorTypeTexts().at(type), false);
    writer.WriteFloat(QStringLiteral("AREA"), GetArea_B());
    QString requested;
    GetConstructionModelName(requested);
    QString reference;
    // The construction reference to write comes back from AddConstruction. It is given the
    // requested model name, the U, Cm and Cm2 values and whether metal cladding is chosen.
    writer.AddConstruction(this, requested, reference, GetUValue(), GetCmValue(), GetCm2Value(),
                           IsChosen(*this, piSBEMMETAL_CLADDING));
    writer.WriteString(QStringLiteral("CONSTRUCTION"), reference, true);
    writer.EndObject();
    const double psi = GetU_Value_Lin();
    const double length = GetLength();
    // The thermal bridge object is written only when both psi and length are nonzero, and always
    // with a multiplier of 1.
    if (psi != 0 && length != 0) {
        writer.BeginObject(5, this, QStringLiteral("TM"));
        writer.WriteFloat(QStringLiteral("PSI"), psi);
        writer.WriteFloat(QStringLiteral("L"), length);
        writer.WriteInt(QStringLiteral("MULTIPLIER"), 1);
        writer.EndObject();
    }
}

void TElemItemDoor::ReadSBEMProperty(const QString& key, const QString& value,
                                     TSBEMDataReaderCustom& reader)
{
    // When the reader offers no current door record, the values go into this local record and are
    // lost on return.
    TSBEMDoorRecord scratch;
    auto* holder = dynamic_cast<ISBEMDoorReader*>(&reader);
    TSBEMDoorRecord& door = holder ? holder->CurrentDoor() : scratch;
    if (SameTextAscii(key, QStringLiteral("TYPE"))) {
        // An unknown type text falls back to index 0 and is logged, so reading goes on.
        const int index = reader.ReadEnumIndex(key, value, 0, SBEMDoorTypeTexts());
        if (ValidDoorType(index)) {
            door.TypeIndex = index;
        } else {
            door.TypeIndex = 0;
            reader.LogText("SBEMLogDoorType", "unknown door type in DOOR block: %1 = %2", {key, value});
        }
    } else if (SameTextAscii(key, QStringLiteral("AREA"))) {
        door.Area = reader.ReadFloat(key, value, 0);
    } else if (SameTextAscii(key, QStringLiteral("MULTIPLIER"))) {
        door.Multiplier = reader.ReadInt(key, value, 0);
    } else if (SameTextAscii(key, QStringLiteral("CONSTRUCTION"))) {
        door.Construction = value;
    } else {
        // Unknown keys are logged rather than rejected.
        reader.LogText("SBEMLogUnknownProperty", "unknown property in %1 block: %2 = %3",
                       {QStringLiteral("DOOR"), key, value});
    }
}

// ---- Balance -------------------------------------------------------------------------

double TElemItemDoor::HeatTransferCoefficient()
{
    // A negative cached value means H is not computed yet. H = U × total area + length × psi ×
    // count. For example, with U 2, area 6, length 5, psi 0.1 and count 3: 12 + 1.5 = 13.5.
    if (CachedH() < 0)
        SetCachedH(UsedU() * GetTotalArea() + GetLength() * GetU_Value_Lin() * GetNbObjects());
    return CachedH();
}

double TElemItemDoor::HPerArea()
{
    const double area = GetTotalArea();
    // A total area of zero or less gives 0 instead of a division.
    return area > 0 ? HeatTransferCoefficient() / area : 0;
}

double TElemItemDoor::ReductionFactor(int month)
{
    // Models give 0. A door with no parent envelope gets a factor of 1.
    if (IsModel())
        return 0;
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    return envelope ? envelope->ReductionFactor(month) : 1;
}

double TElemItemDoor::UsedU()
{
    if (IsModel())
        return 0;
    // A nonzero imposed U variation replaces the construction's own U.
    const double imposed = VariationU(*this);
    return imposed != 0 ? imposed : Construction().OwnU();
}

double TElemItemDoor::MonthlyLoss(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    // Without an envelope or weather data, the loss is 0.
    if (!envelope || !ItemMeteo(*this))
        return 0;
    return SurfaceLoss(*envelope, month, zone, ReductionFactor(month) * HeatTransferCoefficient());
}

double TElemItemDoor::MonthlySolarGain(int month)
{
    // There is a gain only when the radiative balance is chosen and weather data exist.
    if (IsModel() || !IsChosen(*this, piB_Radiatif) || !ItemMeteo(*this))
        return 0;
    return SunspaceGain(*this, month, GetTotalArea(), GetAbsorption(), HPerArea(), ReductionFactor(month));
}

QString TElemItemDoor::SIACode()
{
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    if (!envelope)
        return QString();
    const int category = envelope->AdjacencyCategory();
    // Only adjacency categories 1 and 2 give a code. It is "F" when DoorPlus is 1, else "E",
    // followed by the category: DoorPlus 1 in category 2 gives "F2".
    if (category != 1 && category != 2)
        return QString();
    return (GetDoorPlus() == 1 ? QStringLiteral("F") : QStringLiteral("E")) + QString::number(category);
}

double TElemItemDoor::ItemU()
{
    const double total = GetTotalArea();
    // Gives H per total area only when both the opening area and the total area are positive, else
    // 0.
    return GetOpeningArea() > 0 && total > 0 ? HeatTransferCoefficient() / total : 0;
}
