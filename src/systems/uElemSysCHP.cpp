// Combined heat and power generator.
#include "uElemSysCHP.h"

#include "uSBEMCustom.h"
#include "sbem/uSBEMLists.h"
#include "uPropertyCaption.h"
#include "uElemSysHVAC.h"

HV_DEFINE_ELEMENT_CLASS(TElemSysCHP, TElemSystem)
HV_DEFINE_PROPERTIES(TElemSysCHP, TElemSystem, TELEMSYSCHP_PROPS)

void TElemSysCHP::CopyPropertiesTo(TElement* destination) const
{
    // The base class copies its own properties first; this class's range (from the base's kPropEnd
    // to its own) is copied only when the destination is of this class, so any other destination
    // gets the base properties alone.
    TElemSystem::CopyPropertiesTo(destination);
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemSystem::kPropEnd, kPropEnd);
}

QString TElemSysCHP::EditorFormClass() const { return QStringLiteral("TfmSysCHP"); }

QString TElemSysCHP::DefaultName() const
{
    return TranslateText(QStringLiteral("SysCHPGen"),
                         QStringLiteral("Combined Heat and Power Generator"));
}

int TElemSysCHP::Check(int calcType, QStringList* errors)
{
    // Only calculation type 6 is checked; any other type passes with 0 and no messages.
    if (calcType != 6)
        return 0;
    bool failed = false;
    // The fuels its list offers (a file may name another of the method's).
    TSBEMItemList fuels;
    FillSBEMCHPFuels(fuels);
    // A true return from any check below ends Check at once with 1; otherwise findings only set
    // failed, and the result is 1 if any was found.
    if (CheckChoiceInList(*this, piSBEMCHPFuel, SBEMListOptions(fuels), failed, errors))
        return 1;
    // Each figure named once, with all it must be.
    QList<int> told;
    // Each figure must be above 0 (least 0, not atLeast) and within its field; a figure that fails
    // is added to told, so the later check of fields does not name it a second time.
    for (const int figure : {piSBEMCHPEfficiency, piSBEMCHPHeatSupplier, piSBEMCHPDHWSupplied, piSBEMCHPHPRatio})
        if (CheckSystemFigure(*this, figure, true, 0, false, told, failed, errors))
            return 1;
    bool outside = false;
    if (CheckValuesOutsideFields(*this, outside, errors, told))
        return 1;
    failed = failed || outside;
    // The check of well-formed figures runs only when no value lies outside its field, so a bad
    // value is reported once.
    if (!outside && CheckFiguresFormed(calcType, failed, errors, told))
        return 1;
    return failed ? 1 : 0;
}

void TElemSysCHP::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // The fuel name is resolved before BeginObject: an index outside SBEMFuelNames throws
    // EConvertError before anything of the object is written.
    const QString& fuel = CheckedSBEMText(SBEMFuelNames(), GetSBEMCHPFuel(), *this, "SBEMCHPFuel");
    writer.BeginObject(0, this, QString());
    writer.WriteFloat(QStringLiteral("HEAT-SSEER"), GetSBEMCHPEfficiency());
    writer.WriteFloat(QStringLiteral("BUILD-CHP-SHEAT"), GetSBEMCHPHeatSupplier());
    writer.WriteFloat(QStringLiteral("HEAT-POWER-RATIO"), GetSBEMCHPHPRatio());
    writer.WriteFloat(QStringLiteral("BUILD-CHP-DHEAT"), GetSBEMCHPDHWSupplied());
    writer.WriteString(QStringLiteral("FUEL-TYPE"), fuel, false);
    writer.EndObject();
}

void TElemSysCHP::ReadSBEMProperty(const QString& key, const QString& value,
                                   TSBEMDataReaderCustom& reader)
{
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    const auto set = [this](int index, const Variant& v) { SetValue(index, v, false, false, false); };

    if (is("HEAT-SSEER"))
        set(piSBEMCHPEfficiency, reader.ReadFloat(key, value, 0));
    else if (is("BUILD-CHP-SHEAT"))
        set(piSBEMCHPHeatSupplier, reader.ReadFloat(key, value, 0));
    else if (is("HEAT-POWER-RATIO"))
        set(piSBEMCHPHPRatio, reader.ReadFloat(key, value, 0));
    else if (is("BUILD-CHP-DHEAT"))
        set(piSBEMCHPDHWSupplied, reader.ReadFloat(key, value, 0));
    else if (is("FUEL-TYPE"))
        set(piSBEMCHPFuel, reader.ReadEnumIndex(key, value, 0, SBEMFuelNames()));
    else
        LogUnknownSBEMKey(reader, *this, key, value);
}
