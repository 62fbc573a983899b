// Hot-water system.
#include "uElemSysHotWater.h"
#include "uChoice.h"

#include "uErrors.h"
#include "uSBEMCustom.h"
#include "sbem/uSBEMLists.h"
#include "uPropertyCaption.h"

#include <cmath>
#include <utility>

HV_DEFINE_ELEMENT_CLASS(TElemSysHotWater, TElemSystem)
HV_DEFINE_PROPERTIES(TElemSysHotWater, TElemSystem, TELEMSYSHOTWATER_PROPS)

namespace {

const QString kBoilerText = QStringLiteral("Using Central Heating boiler");

} // namespace

// Returns nullptr when the element has no parent, when the parent finds nothing under the
// SBEMDHWHVAC guid, or when what it finds is not an HVAC system. Callers therefore treat nullptr
// as "no usable boiler".
TElemSysHVAC* TElemSysHotWater::GetHVACSystem() const
{
    TElement* building = Parent();
    if (!building)
        return nullptr;
    TElement* found = building->FindByGuid(GetSBEMDHWHVAC(), 0);
    return found && found->IsA<TElemSysHVAC>() ? static_cast<TElemSysHVAC*>(found) : nullptr;
}

bool TElemSysHotWater::Chosen(int choiceProperty) const
{
    return IsChosen(*this, choiceProperty);
}

// The boiler choice overrides the efficiency choice. When SBEMDHWChoice is set, the engine gets
// the HVAC system's heat generator efficiency, so an efficiency entered here does not count even
// if its choice is set.
bool TElemSysHotWater::GetsOwnEfficiency() const
{
    return !Chosen(piSBEMDHWChoice) && Chosen(piSBEMDHWEfficiencyChoice);
}

// This ignores the boiler choice. It is the figure for an independent generator: the entered value
// when its choice is set, else the default for the generator kind held.
double TElemSysHotWater::GetGeneratorEfficiency() const
{
    if (Chosen(piSBEMDHWEfficiencyChoice))
        return GetSBEMDHWEfficiency();
    return DefaultDHWEfficiency(GetSBEMDHWGenerator());
}

// Runs only when the import read the boiler text under HEAT-GEN-TYPE. Among the parent's HVAC
// children with the same fuel index and CHP flag, it picks the one whose heat generator efficiency
// is closest, relative to the imported efficiency. Example: imported 0.85, candidates 0.80 and
// 0.86 give 0.05/0.85 ≈ 0.059 and 0.01/0.85 ≈ 0.012, so the second is chosen.
void TElemSysHotWater::AutoSelectHVAC(TSBEMDataReaderCustom& reader)
{
    if (!ImportBoiler)
        return;
    TElement* building = Parent();
    // Any candidate whose relative distance is below this start wins. Ties keep the child met
    // first, since the test is strict.
    double best = 1000000;
    TElemSysHVAC* chosen = nullptr;
    if (building) {
        // An imported efficiency of (near) zero would divide by zero, so the difference is then
        // taken as it is.
        const double q = std::fabs(ImportEfficiency) < 0.000001 ? 1 : std::fabs(ImportEfficiency);
        const QList<TElement*> children = building->Children();
        for (TElement* c : children) {
            if (!c->IsA<TElemSysHVAC>())
                continue;
            auto* hvac = static_cast<TElemSysHVAC*>(c);
            if (hvac->GetSBEMFuel() != ImportFuel || hvac->Chosen(TElemSysHVAC::piSBEMHSCHP) != ImportCHP)
                continue;
            const double d = std::fabs(ImportEfficiency - hvac->GetHeatGeneratorEfficiency()) / q;
            if (d < best) {
                best = d;
                chosen = hvac;
            }
        }
    }
    if (chosen) {
        SetSBEMDHWHVAC(chosen->Guid(), false, false, false);
        // An exact match (distance 0) is linked silently. Any other match is linked with a warning
        // in the log.
        if (best != 0)
            reader.LogText("SBEMLogAutoHVAC", "Warning: auto select HVAC %1 for DHW %2",
                           {chosen->Name(), Name()});
    } else {
        // The guid is left as it was. If the boiler choice stays set and the guid names no HVAC
        // system, Check then reports that an HVAC must be selected.
        reader.LogText("SBEMLogNoAutoHVAC", "Warning: auto select HVAC not found for DHW %1", {Name()});
    }
}

// ---- SBEM ---------------------------------------------------------------------------------

void TElemSysHotWater::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // Everything that can fail is resolved before the object begins.
    const bool boiler = Chosen(piSBEMDHWChoice);
    TElemSysHVAC* hvac = nullptr;
    QString generator;
    QString fuel;
    if (boiler) {
        hvac = GetHVACSystem();
        if (!hvac)
            throw EHelvora(QStringLiteral("Invalid selected HVAC"));
        generator = kBoilerText;
        // The fuel comes from the HVAC system and is checked against it, so an index outside the
        // fuel list raises an error that names the HVAC element and its SBEMFuel key.
        fuel = CheckedSBEMText(SBEMFuelNames(), hvac->GetSBEMFuel(), *hvac, "SBEMFuel");
    } else {
        // CheckedSBEMText raises EConvertError, naming this element and the key, when the stored
        // index lies outside the list. Because this happens before BeginObject, no partial object
        // is written.
        generator = CheckedSBEMText(SBEMDHWGeneratorTypes(), GetSBEMDHWGenerator(), *this,
                                 "SBEMDHWGenerator");
        fuel = CheckedSBEMText(SBEMFuelNames(), GetSBEMFuel(), *this, "SBEMFuel");
    }

    writer.BeginObject(3, this, QString());
    writer.WriteInt(QStringLiteral("MULTIPLIER"), GetMultiplier());
    writer.WriteString(QStringLiteral("HEAT-GEN-TYPE"), generator, false);
    if (boiler) {
        // For a boiler, the engine gets the HVAC system's heat generator efficiency and CHP flag.
        // This element's own generator, efficiency and fuel are not written.
        writer.WriteFloat(QStringLiteral("HVAC-SYSTEM-EFF"), hvac->GetHeatGeneratorEfficiency());
        writer.WriteString(QStringLiteral("FUEL-TYPE"), fuel, false);
        writer.WriteBool(QStringLiteral("CHP"), hvac->Chosen(TElemSysHVAC::piSBEMHSCHP));
    } else {
        writer.WriteFloat(QStringLiteral("DHW-GEN-SEFF"), GetGeneratorEfficiency());
        writer.WriteString(QStringLiteral("FUEL-TYPE"), fuel, false);
    }
    writer.WriteBool(QStringLiteral("HEAT-GEN-POST98"), Chosen(piSBEMDHWGenLater));
    const bool storage = Chosen(piSBEMDHWStorageChoice);
    writer.WriteBool(QStringLiteral("STORE-SYSTEM"), storage);
    // Volume and loss are written only with storage, and the three circulation figures only with
    // secondary circulation. Values held while a choice is off are kept but not sent.
    if (storage) {
        writer.WriteFloat(QStringLiteral("STORE-VOL"), GetVolume_net());
        writer.WriteFloat(QStringLiteral("STORE-LOSS"), GetSBEMDHWStorageLos());
    }
    const bool secondary = Chosen(piSBEMDHWSecondary);
    writer.WriteBool(QStringLiteral("SEC-CIRCULATION"), secondary);
    if (secondary) {
        writer.WriteFloat(QStringLiteral("SEC-LOOP-LENGTH"), GetSBEMDHWLoopLength());
        writer.WriteFloat(QStringLiteral("SEC-CIRC-LOSS/M"), GetSBEMDHWCirculation());
        writer.WriteFloat(QStringLiteral("SEC-PUMP-POWER"), GetSBEMDHWPumpPower());
    }
    writer.EndObject();
}

void TElemSysHotWater::ReadSBEMProperty(const QString& key, const QString& value,
                                        TSBEMDataReaderCustom& reader)
{
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    // Values are stored with all three flags false, the same way AutoSelectHVAC stores the guid.
    const auto set = [this](int index, const Variant& v) { SetValue(index, v, false, false, false); };

    if (is("MULTIPLIER")) {
        set(piMultiplier, reader.ReadInt(key, value, 1));
    } else if (is("HEAT-GEN-POST98")) {
        set(piSBEMDHWGenLater, reader.ReadBool(key, value, 0));
    } else if (is("STORE-SYSTEM")) {
        set(piSBEMDHWStorageChoice, reader.ReadBool(key, value, 0));
    } else if (is("STORE-VOL")) {
        set(piVolume_net, reader.ReadFloat(key, value, 0));
    } else if (is("STORE-LOSS")) {
        set(piSBEMDHWStorageLos, reader.ReadFloat(key, value, 0));
    } else if (is("SEC-CIRCULATION")) {
        set(piSBEMDHWSecondary, reader.ReadBool(key, value, 0));
    } else if (is("SEC-LOOP-LENGTH")) {
        set(piSBEMDHWLoopLength, reader.ReadFloat(key, value, 0));
    } else if (is("SEC-CIRC-LOSS/M")) {
        set(piSBEMDHWCirculation, reader.ReadFloat(key, value, 0));
    } else if (is("SEC-PUMP-POWER")) {
        set(piSBEMDHWPumpPower, reader.ReadFloat(key, value, 0));
    } else if (is("HEAT-GEN-TYPE")) {
        // ImportBoiler must be known before FUEL-TYPE. If the fuel key comes first, ImportBoiler
        // still holds the false value that AfterInsert gives it, and the fuel is stored.
        ImportBoiler = SameTextAscii(value.trimmed(), kBoilerText);
        set(piSBEMDHWChoice, ImportBoiler ? 1 : 0);
        if (!ImportBoiler)
            set(piSBEMDHWGenerator, reader.ReadEnumIndex(key, value, 0, SBEMDHWGeneratorTypes()));
    } else if (is("FUEL-TYPE")) {
        // Always kept in ImportFuel for AutoSelectHVAC, even when a boiler means the fuel is not
        // stored on this element.
        const int fuel = reader.ReadEnumIndex(key, value, 0, SBEMFuelNames());
        ImportFuel = fuel;
        if (!ImportBoiler)
            set(piSBEMFuel, fuel);
    } else if (is("DHW-GEN-SEFF")) {
        const double entered = reader.ReadFloat(key, value, 0);
        const double byDefault = GetGeneratorEfficiency();
        // The comparison is exact, against the efficiency GetGeneratorEfficiency gives at this
        // point, which is the kind's default while the choice is unset. Example: with a default of
        // 0.9, reading 0.9 leaves the choice at 0, while 0.85 sets it and stores 0.85.
        const bool differs = entered != byDefault;
        set(piSBEMDHWEfficiencyChoice, differs ? 1 : 0);
        if (differs)
            set(piSBEMDHWEfficiency, entered);
    } else if (is("HVAC-SYSTEM-EFF")) {
        // Used only by AutoSelectHVAC to match an HVAC system. It is never stored as a property.
        ImportEfficiency = reader.ReadFloat(key, value, 0);
    } else if (is("CHP")) {
        ImportCHP = reader.ReadBool(key, value, 0) != 0;
    } else {
        // Unknown keys are logged and skipped; the read goes on.
        LogUnknownSBEMKey(reader, *this, key, value);
    }
}

// ---- Element interface --------------------------------------------------------------------

void TElemSysHotWater::CopyPropertiesTo(TElement* destination) const
{
    TElemSystem::CopyPropertiesTo(destination);
    // The properties this class adds (from TElemSystem::kPropEnd to kPropEnd) are copied only to
    // another hot-water system. The base range is copied for any destination.
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemSystem::kPropEnd, kPropEnd);
}

QString TElemSysHotWater::EditorFormClass() const { return QStringLiteral("TfmSysHotWater"); }

QString TElemSysHotWater::DefaultName() const
{
    return TranslateText(QStringLiteral("SysHotWater"), QStringLiteral("DHW"));
}

void TElemSysHotWater::AfterInsert(bool isNew)
{
    TElemSystem::AfterInsert(isNew);
    UpdateAllSystemEditors(this);
    // Clears what a previous import left, so that a new or re-inserted element does not
    // auto-select from stale values.
    ImportBoiler = false;
    ImportFuel = 0;
    ImportCHP = false;
    ImportEfficiency = 0;
}

void TElemSysHotWater::AfterTrash()
{
    TElemSystem::AfterTrash();
    UpdateAllSystemEditors(this);
}

void TElemSysHotWater::AfterRestore()
{
    TElemSystem::AfterRestore();
    UpdateAllSystemEditors(this);
}

int TElemSysHotWater::Check(int calcType, QStringList* errors)
{
    // Returns 1 when the chain stops or a check failed, and 0 otherwise.
    if (calcType != 6)
        return 0;
    bool failed = false;
    // Each figure named once, with all it must be.
    QList<int> told;
    // The multiplier must be at least 1, whatever the other choices are.
    if (CheckSystemFigure(*this, piMultiplier, true, 1, true, told, failed, errors))
        return 1;
    // The boiler of an HVAC system that is not there (none chosen, or one
    // gone) cannot be written for the engine.
    if (CheckMessage(Chosen(piSBEMDHWChoice) && !GetHVACSystem(), failed,
                     errors, QStringLiteral("SBEMDHWHVAC"),
                     QStringLiteral("You have to select an HVAC in %s")))
        return 1;
    // The generator and fuel lists matter only for an independent generator. A boiler takes its
    // fuel from the HVAC system.
    if (!Chosen(piSBEMDHWChoice)
        && (CheckSBEMListChoice(*this, piSBEMDHWGenerator, SBEMDHWGeneratorTypes(), "DHWGeneratorType",
                                u"Type de générateur\u00a0:", failed, errors)
            || CheckSBEMListChoice(*this, piSBEMFuel, SBEMFuelNames(), "DHWFuel", u"Combustible\u00a0:", failed, errors)))
        return 1;
    if (CheckSystemFigure(*this, piSBEMDHWEfficiency, GetsOwnEfficiency(), 0, false, told, failed, errors))
        return 1;
    const bool storage = Chosen(piSBEMDHWStorageChoice);
    const bool secondary = Chosen(piSBEMDHWSecondary);
    // Storage volume and loss must be positive only with storage. Pump power, loop length and loss
    // per metre must be positive only with secondary circulation.
    for (const auto& [figure, applies] :
         {std::pair{piVolume_net, storage}, std::pair{piSBEMDHWStorageLos, storage},
          std::pair{piSBEMDHWPumpPower, secondary}, std::pair{piSBEMDHWLoopLength, secondary},
          std::pair{piSBEMDHWCirculation, secondary}})
        if (CheckSystemFigure(*this, figure, applies, 0, false, told, failed, errors))
            return 1;
    bool outside = false;
    // Passing told keeps a figure that was already named above from being named a second time.
    if (CheckValuesOutsideFields(*this, outside, errors, told))
        return 1;
    failed = failed || outside;
    // Runs only when no value lies outside its field.
    if (!outside && CheckFiguresFormed(calcType, failed, errors, told))
        return 1;
    return failed ? 1 : 0;
}
