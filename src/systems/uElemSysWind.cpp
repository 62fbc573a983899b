// Wind generator.
#include "uElemSysWind.h"

#include "uSBEMCustom.h"
#include "sbem/uSBEMLists.h"
#include "uPropertyCaption.h"
#include "uElemSysHVAC.h"

// Registers the wind-generator element class and its property table, then implements copying,
// checking and the SBEM exchange of one generator. Check runs only under calculation type 6: it
// tests the terrain choice against a freshly built list, then multiplier, rotor diameter, hub
// height and power, and ends with 1 as soon as any helper returns true. WriteSBEMObject emits one
// object with DIAMETER, HUB-HEIGHT, POWER, MULTIPLIER and TERRAIN-TYPE, and ReadSBEMProperty maps
// exactly those keys back to the properties.
HV_DEFINE_ELEMENT_CLASS(TElemSysWind, TElemSystem)
HV_DEFINE_PROPERTIES(TElemSysWind, TElemSystem, TELEMSYSWIND_PROPS)

void TElemSysWind::CopyPropertiesTo(TElement* destination) const
{
    // Inherited system cells are copied first. The wind range, from TElemSystem::kPropEnd to
    // kPropEnd, goes only to a destination that IsA accepts as this class.
    TElemSystem::CopyPropertiesTo(destination);
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemSystem::kPropEnd, kPropEnd);
}

QString TElemSysWind::EditorFormClass() const { return QStringLiteral("TfmSysWind"); }

QString TElemSysWind::DefaultName() const
{
    return TranslateText(QStringLiteral("SysWindGen"), QStringLiteral("Wind generator"));
}

int TElemSysWind::Check(int calcType, QStringList* errors)
{
    // Under any other calculation type the generator passes with no message.
    if (calcType != 6)
        return 0;
    bool failed = false;
    // The terrain list is filled anew on each check and lives only for it; the stored index must
    // be one of its options.
    TSBEMItemList terrains;
    FillSBEMTerrainTypes(terrains);
    if (CheckChoiceInList(*this, piSBEMWindTerrain, SBEMListOptions(terrains), failed, errors))
        return 1;
    // A multiplier below 1 fails; 1 passes.
    if (CheckFigureLimit(*this, GetMultiplier() < 1, QStringLiteral("Multiplier"), GetMultiplier(), 1, true, failed,
                         errors))
        return 1;
    // Diameter, hub height and power must each exceed 0. Their default of 0 fails until a figure
    // is entered, and the negated test also fails a NaN.
    if (CheckFigureLimit(*this, !(GetSBEMWindDiameter() > 0), QStringLiteral("SBEMWindDiameter"), GetSBEMWindDiameter(),
                         0, false, failed, errors))
        return 1;
    if (CheckFigureLimit(*this, !(GetSBEMWindHub() > 0), QStringLiteral("SBEMWindHub"), GetSBEMWindHub(), 0, false,
                         failed, errors))
        return 1;
    if (CheckFigureLimit(*this, !(GetSBEMWindPower() > 0), QStringLiteral("SBEMWindPower"), GetSBEMWindPower(), 0,
                         false, failed, errors))
        return 1;
    // A figure its field refuses is named once, by its field.
    bool outside = false;
    // When outside is set, CheckFiguresFormed is skipped; failed still carries the failure into
    // the result.
    if (CheckValuesOutsideFields(*this, outside, errors))
        return 1;
    failed = failed || outside;
    if (!outside && CheckFiguresFormed(calcType, failed, errors))
        return 1;
    return failed ? 1 : 0;
}

void TElemSysWind::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // The terrain is written from SBEMTerrainTypes, the same list ReadSBEMProperty maps back from,
    // while Check validated it against the list FillSBEMTerrainTypes fills.
    const QString& terrain =
        CheckedSBEMText(SBEMTerrainTypes(), GetSBEMWindTerrain(), *this, "SBEMWindTerrain");
    // Object kind 14 is passed as it stands, and the five keys below make up the object until
    // EndObject.
    writer.BeginObject(14, this, QString());
    writer.WriteFloat(QStringLiteral("DIAMETER"), GetSBEMWindDiameter());
    writer.WriteFloat(QStringLiteral("HUB-HEIGHT"), GetSBEMWindHub());
    writer.WriteFloat(QStringLiteral("POWER"), GetSBEMWindPower());
    writer.WriteInt(QStringLiteral("MULTIPLIER"), GetMultiplier());
    writer.WriteString(QStringLiteral("TERRAIN-TYPE"), terrain, false);
    writer.EndObject();
}

void TElemSysWind::ReadSBEMProperty(const QString& key, const QString& value,
                                    TSBEMDataReaderCustom& reader)
{
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    const auto set = [this](int index, const Variant& v) { SetValue(index, v, false, false, false); };

    // The third argument of each reader call is 1 for the multiplier and 0 for the other keys, the
    // same values as the property defaults in the header.
    if (is("MULTIPLIER"))
        set(piMultiplier, reader.ReadInt(key, value, 1));
    else if (is("DIAMETER"))
        set(piSBEMWindDiameter, reader.ReadFloat(key, value, 0));
    else if (is("HUB-HEIGHT"))
        set(piSBEMWindHub, reader.ReadFloat(key, value, 0));
    else if (is("POWER"))
        set(piSBEMWindPower, reader.ReadFloat(key, value, 0));
    else if (is("TERRAIN-TYPE"))
        set(piSBEMWindTerrain, reader.ReadEnumIndex(key, value, 0, SBEMTerrainTypes()));
    else
        LogUnknownSBEMKey(reader, *this, key, value);
}
