// Photovoltaic field.
#include "uElemSysPhotoV.h"

#include "uSBEMCustom.h"
#include "sbem/uSBEMLists.h"
#include "uPropertyCaption.h"

// Registers the photovoltaic element class and its property table, then implements copying,
// checking and the SBEM exchange of one field. Check validates figures only under calculation type
// 6 and ends with 1 as soon as any helper returns true; other failures gather in a flag that
// decides the final result. WriteSBEMObject emits one object with five keys, and ReadSBEMProperty
// recognises the same five keys, so the two must change together.
HV_DEFINE_ELEMENT_CLASS(TElemSysPhotoV, TElemSystem)
HV_DEFINE_PROPERTIES(TElemSysPhotoV, TElemSystem, TELEMSYSPHOTOV_PROPS)

void TElemSysPhotoV::CopyPropertiesTo(TElement* destination) const
{
    // The base copies the inherited system cells first. Only a destination that IsA accepts as
    // this class receives the photovoltaic range, from TElemSystem::kPropEnd up to kPropEnd, so a
    // copy to another system kind leaves that kind's own cells untouched.
    TElemSystem::CopyPropertiesTo(destination);
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemSystem::kPropEnd, kPropEnd);
}

QString TElemSysPhotoV::EditorFormClass() const { return QStringLiteral("TfmSysPhotoV"); }

QString TElemSysPhotoV::DefaultName() const
{
    return TranslateText(QStringLiteral("SysPhotoV"), QStringLiteral("PV"));
}

int TElemSysPhotoV::Check(int calcType, QStringList* errors)
{
    // Under every other calculation type the element passes with no message.
    if (calcType != 6)
        return 0;
    // failed collects failures that did not end the check; each helper that returns true ends it
    // at once with 1.
    bool failed = false;
    // A multiplier of 0 or below fails here, and 1 passes.
    if (CheckFigureLimit(*this, GetMultiplier() < 1, QStringLiteral("Multiplier"), GetMultiplier(), 1, true, failed,
                         errors))
        return 1;
    // The negated comparison also fails a NaN area, which a plain "<= 0" test would let through;
    // the default area 0 fails until a figure is entered.
    if (CheckFigureLimit(*this, !(GetArea_B() > 0), QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    // Only a negative type index fails; index 0 passes.
    if (CheckMessage(GetSBEMPVSType() < 0, failed, errors, QStringLiteral("SBEMPVSType"),
                     QStringLiteral("Missing PV Type <= 0 in %s")))
        return 1;
    // A figure its field refuses is named once, by its field.
    bool outside = false;
    // When outside is set, the formed-figure check is skipped, but the result is still 1 because
    // outside is folded into failed.
    if (CheckValuesOutsideFields(*this, outside, errors))
        return 1;
    failed = failed || outside;
    if (!outside && CheckFiguresFormed(calcType, failed, errors))
        return 1;
    return failed ? 1 : 0;
}

void TElemSysPhotoV::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // The stored type index becomes its text through SBEMPVTypes; the element and property key go
    // along for the helper's own report.
    const QString& type = CheckedSBEMText(SBEMPVTypes(), GetSBEMPVSType(), *this, "SBEMPVSType");
    QString orientation;
    // The orientation figure is turned into the writer's orientation name before the object opens.
    writer.OrientationName(orientation, GetOrientation());
    // Object kind 9 is passed as it stands; everything written up to EndObject belongs to this
    // field's object.
    writer.BeginObject(9, this, QString());
    writer.WriteInt(QStringLiteral("MULTIPLIER"), GetMultiplier());
    writer.WriteFloat(QStringLiteral("AREA"), GetArea_B());
    writer.WriteString(QStringLiteral("SES-ORIENTATION"), orientation, false);
    writer.WriteFloat(QStringLiteral("SES-INCLINATION"), GetIncline());
    writer.WriteString(QStringLiteral("WATT-PEAK-TYPE"), type, false);
    writer.EndObject();
}

void TElemSysPhotoV::ReadSBEMProperty(const QString& key, const QString& value,
                                      TSBEMDataReaderCustom& reader)
{
    // Keys are matched as SameTextAscii compares them, against the same five names WriteSBEMObject
    // writes.
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    const auto set = [this](int index, const Variant& v) { SetValue(index, v, false, false, false); };

    if (is("MULTIPLIER")) {
        set(piMultiplier, reader.ReadInt(key, value, 1));
    } else if (is("AREA")) {
        set(piArea_B, reader.ReadFloat(key, value, 0));
    } else if (is("SES-ORIENTATION")) {
        // ReadOrientation reports a horizontal field through this flag, and the incline is then
        // set to 0; a SES-INCLINATION line later in the same block overwrites that 0.
        bool horizontal = false;
        set(piOrientation, reader.ReadOrientation(key, value, 0, horizontal));
        if (horizontal)
            set(piIncline, 0.0);
    } else if (is("SES-INCLINATION")) {
        set(piIncline, reader.ReadFloat(key, value, 0));
    } else if (is("WATT-PEAK-TYPE")) {
        set(piSBEMPVSType, reader.ReadEnumIndex(key, value, 2, SBEMPVTypes()));
    } else {
        // An unrecognised key is logged and stores nothing.
        LogUnknownSBEMKey(reader, *this, key, value);
    }
}
