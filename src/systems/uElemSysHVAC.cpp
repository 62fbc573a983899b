// HVAC system.
#include "uElemSysHVAC.h"
#include "uChoice.h"

#include "uCoreServices.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uImportMarks.h"
#include "uModels.h"
#include "uPropertyCaption.h"
#include "uSBEMCustom.h"
#include "sbem/uSBEMLists.h"
#include "uElemSysCHP.h"
#include "uElemSysHotWater.h"
#include "uElemSysPhotoV.h"
#include "uElemSysWind.h"

#include <algorithm>
#include <cmath>
#include <utility>

HV_DEFINE_ELEMENT_CLASS(TElemSysHVAC, TElemSystem)
HV_DEFINE_PROPERTIES(TElemSysHVAC, TElemSystem, TELEMSYSHVAC_PROPS)

// ---- Shared by the energy systems -------------------------------------------------------

QString CheckedSBEMText(const QStringList& list, int index, const TElement& element,
                        const char* key)
{
    // The index must lie in 0..size-1; otherwise EConvertError names the element, key, index and
    // valid range, e.g. index 5 in a 3-name list gives "Name : key 5 (0..2)". An empty list makes
    // every index throw.
    if (index < 0 || index >= list.size())
        throw EConvertError(QStringLiteral("%1 : %2 %3 (0..%4)")
                                .arg(element.Name(), QLatin1String(key), QString::number(index),
                                     QString::number(list.size() - 1)));
    return list.at(index);
}

namespace {

// A list's caption as its label reads it, without the colon: "Combustible :"
// is named "Combustible".
QString ListCaption(const char* captionKey, const char16_t* captionFrench)
{
    const QString french = QString::fromUtf16(captionFrench);
    // Without core services the French caption is used as it stands.
    QString caption = Core() ? Core()->TranslateKey(QLatin1String(captionKey), french) : french;
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

bool CheckSBEMListChoice(const TElement& element, int choiceProperty, const QStringList& list,
                         const char* captionKey, const char16_t* captionFrench, bool& failed,
                         QStringList* errors)
{
    const QString caption = ListCaption(captionKey, captionFrench);
    // The choice is checked against the list's size; the message quotes the caption and every
    // option of the list joined by commas.
    return CheckListChoice(element, choiceProperty, static_cast<int>(list.size()), "SBEMListChoiceNotChosen",
                           u"%s\u00a0: la valeur %s de «\u00a0%s\u00a0» n'est aucune des options de sa liste "
                           u"(%s)\u00a0; choisissez-en une.",
                           failed, errors, {Variant(caption.trimmed()), Variant(list.join(QStringLiteral(", ")))});
}

QList<TListOption> SBEMListOptions(const TSBEMItemList& list)
{
    // Item lists keep each item's Object as the option value, which need not equal its position.
    QList<TListOption> options;
    for (const TSBEMListItem& item : list)
        options.append({item.Object, item.Text});
    return options;
}

QList<TListOption> SBEMListOptions(const QStringList& list)
{
    // Plain string lists use the position as the value: ("a", "b") gives options 0 and 1.
    QList<TListOption> options;
    for (int i = 0; i < list.size(); ++i)
        options.append({i, list.at(i)});
    return options;
}

void LogUnknownSBEMKey(TSBEMDataReaderCustom& reader, const TElement& element, const QString& key,
                       const QString& value)
{
    // Only logs; the element keeps its values.
    reader.LogText("SBEMLogUnknownElementProperty", "unknown property in element %1: %2 = %3",
                   {element.Name(), key, value});
}

QList<TFieldLimit> SBEMFieldLimits(const TElement& element)
{
    // HUGE_VAL stands for "no bound": OutsideFieldLimit never trips on an infinite side, and
    // FieldLimitText leaves it out.
    constexpr double none = HUGE_VAL;
    using H = TElemSysHVAC;
    using D = TElemSysHotWater;
    using C = TElemSysCHP;
    using P = TElemSysPhotoV;
    using W = TElemSysWind;
    // As the editors set their fields: efficiencies up to 10, the radiant
    // efficiency and the shares up to 1 (100 %), nothing negative; the wind
    // generator's figures in whole numbers.
    // A value entered counts while its choice is set (and, for the
    // cooling figures, while the system cools): a value the engine does not
    // get holds nothing back.
    if (dynamic_cast<const H*>(&element)) {
        // Builds a predicate for one limit: the choice property must be set and, for cooling
        // figures, HasCooling must hold.
        const auto chosen = [](int choice, bool cooling) {
            return [choice, cooling](const TElement& e) {
                const auto& h = static_cast<const H&>(e);
                return h.Chosen(choice) && (!cooling || h.HasCooling());
            };
        };
        // Each entry reads as property, SBEM key, minimum, maximum, whole-number flag and the
        // predicate that makes it apply; an empty predicate means it always applies.
        return {{H::piSBEMHSEfficiency, "HEAT-GEN-SEFF", 0, 10, false, chosen(H::piSBEMHSEfficiencyChoice, false)},
                {H::piSBEMHSSSEFF, "HEAT-SSEFF", 0, 10, false, chosen(H::piSBEMHSSSEFFChoice, false)},
                {H::piSBEMCoolSEER, "COOL-SSEER", 0, 10, false, chosen(H::piSBEMCoolSEERChoice, true)},
                {H::piSBEMHVACAuxEnergy, "AUX-ENERGY", 0, none, false, chosen(H::piSBEMHVACAuxEnergyChecked, false)},
                {H::piSBEMChillerEfficiency, "COOL-GEN-SEER", 0, 10, false,
                 chosen(H::piSBEMChillerEfficiencyChoice, true)},
                // Only a system that moves air sends its fan power.
                {H::piSBEMSpecificFanPower, "SFP", 0, 10, false,
                 [](const TElement& e) {
                     // Both conditions must hold; a non-air system with an entered fan power is
                     // not limited.
                     const auto& h = static_cast<const H&>(e);
                     return h.IsAirSystem() && h.Chosen(H::piSBEMSpecificFanPowerChoice);
                 }},
                {H::piSBEMRadiant, "RADIANT-EFF", 0, 1, false, {}},
                {H::piSBEMCTRLCorrection, "METERING", 0, 1, false, {}}};
    }
    // The dynamic_cast checks run in order and the first class that matches supplies the list.
    if (dynamic_cast<const D*>(&element)) {
        // The hot water figures apply only while the hot water element takes its own efficiency or
        // has storage or a secondary circuit chosen.
        const auto dhw = [](const TElement& e) { return static_cast<const D&>(e).GetsOwnEfficiency(); };
        const auto storage = [](const TElement& e) { return static_cast<const D&>(e).Chosen(D::piSBEMDHWStorageChoice); };
        const auto secondary = [](const TElement& e) { return static_cast<const D&>(e).Chosen(D::piSBEMDHWSecondary); };
        return {{D::piMultiplier, "MULTIPLIER", 0, none, true, {}},
                {D::piSBEMDHWEfficiency, "DHW-GEN-SEFF", 0, 10, false, dhw},
                {D::piVolume_net, "STORE-VOL", 0, none, false, storage},
                {D::piSBEMDHWStorageLos, "STORE-LOSS", 0, none, false, storage},
                {D::piSBEMDHWPumpPower, "SEC-PUMP-POWER", 0, none, false, secondary},
                {D::piSBEMDHWLoopLength, "SEC-LOOP-LENGTH", 0, none, false, secondary},
                {D::piSBEMDHWCirculation, "SEC-CIRC-LOSS/M", 0, none, false, secondary}};
    }
    // The CHP shares are bounded to 0..1, its efficiency and ratio only from below.
    if (dynamic_cast<const C*>(&element))
        return {{C::piSBEMCHPEfficiency, "HEAT-SSEER", 0, none, false, {}},
                {C::piSBEMCHPHeatSupplier, "BUILD-CHP-SHEAT", 0, 1, false, {}},
                {C::piSBEMCHPHPRatio, "HEAT-POWER-RATIO", 0, none, false, {}},
                {C::piSBEMCHPDHWSupplied, "BUILD-CHP-DHEAT", 0, 1, false, {}}};
    if (dynamic_cast<const P*>(&element))
        return {{P::piMultiplier, "MULTIPLIER", 0, none, true, {}},
                {P::piArea_B, "AREA", 0, none, false, {}},
                {P::piIncline, "SES-INCLINATION", 0, none, false, {}}};
    // The wind figures are bounded on neither side, so only a non-finite value falls outside;
    // MULTIPLIER must be a whole number from 0.
    if (dynamic_cast<const W*>(&element))
        return {{W::piSBEMWindDiameter, "DIAMETER", -none, none, false, {}},
                {W::piSBEMWindHub, "HUB-HEIGHT", -none, none, false, {}},
                {W::piSBEMWindPower, "POWER", -none, none, false, {}},
                {W::piMultiplier, "MULTIPLIER", 0, none, true, {}}};
    // Any other element has no limits, so the checks and logs below find nothing for it.
    return {};
}

bool FieldLimitApplies(const TElement& element, const TFieldLimit& limit)
{
    // A limit without predicate always applies.
    return !limit.Applies || limit.Applies(element);
}

bool OutsideFieldLimit(double value, const TFieldLimit& limit)
{
    // NaN and infinities are always outside; the range is inclusive; with Whole, 2.5 is outside
    // while 2 inside, e.g. a share of 1.0 passes 0..1.
    return !std::isfinite(value) || !(value >= limit.Min && value <= limit.Max)
           || (limit.Whole && value != std::round(value));
}

QString FieldLimitText(const TFieldLimit& limit, double scale)
{
    // The file's figures as the file writes them; in a field's unit as
    // short as they read.
    const auto text = [scale](double x) {
        // With scale 1 the figure is written as the file writes it; otherwise it is multiplied and
        // shown with up to 6 significant digits, e.g. 0.85 at scale 100 reads "85".
        return scale == 1 ? SBEMFloatText(x) : QString::number(x * scale, 'g', 6);
    };
    QStringList parts;
    const bool low = std::isfinite(limit.Min);
    const bool high = std::isfinite(limit.Max);
    // Both bounds finite give "0 .. 10", only the lower ">= 0", only the upper "<= 1"; with no
    // finite bound only the whole-number part, if any, remains.
    if (low && high)
        parts.append(text(limit.Min) + QStringLiteral(" .. ") + text(limit.Max));
    else if (low)
        parts.append(QStringLiteral(">= ") + text(limit.Min));
    else if (high)
        parts.append(QStringLiteral("<= ") + text(limit.Max));
    if (limit.Whole)
        parts.append(TSBEMDataReaderCustom::Text("SBEMWholeNumber", "whole number", {}));
    // MULTIPLIER, for example, reads ">= 0, whole number".
    return parts.join(QStringLiteral(", "));
}

void LogValuesOutsideFields(const TElement& element, TSBEMDataReaderCustom& reader)
{
    // Only logs: a value outside its field stays as read, for the project's check to report.
    for (const TFieldLimit& limit : SBEMFieldLimits(element)) {
        const double value = element.GetFloat(limit.Property, 0);
        if (FieldLimitApplies(element, limit) && OutsideFieldLimit(value, limit))
            reader.LogText("SBEMLogOutsideField",
                           "%1 = %2 lies outside what its field in the editor holds (%3): kept as read, "
                           "to be corrected (the project's check names it)",
                           {QLatin1String(limit.SBEMKey), SBEMFloatText(value), FieldLimitText(limit)});
    }
}

bool CheckValuesOutsideFields(const TElement& element, bool& failed, QStringList* errors, const QList<int>& told)
{
    for (const TFieldLimit& limit : SBEMFieldLimits(element)) {
        const double value = element.GetFloat(limit.Property, 0);
        // A property already named by CheckSystemFigure (in told), a limit whose predicate does
        // not hold, or a value inside the field is skipped.
        if (told.contains(limit.Property) || !FieldLimitApplies(element, limit) || !OutsideFieldLimit(value, limit))
            continue;
        // Named as its field is captioned, the value and the range in the
        // unit the field shows.
        const QString key = element.PropertyInfo(limit.Property).Key;
        // A true return ends the loop at the first message; otherwise every offending property is
        // reported and failed is set.
        if (element.CheckMessageFmt(true, failed, errors, QStringLiteral("OutsideField"),
                                    QStringLiteral(u"%1\u00a0: «\u00a0%2\u00a0» = %3 est hors des valeurs que son "
                                                   u"champ accepte (%4)\u00a0: à corriger"),
                                    {Variant(element.Name()), Variant(PropertyCaption(element, limit.Property)),
                                     Variant(FigureInCaptionUnit(element, key, value)),
                                     Variant(FieldLimitText(limit, PropertyCaptionScale(element, key)))}))
            return true;
    }
    return false;
}

bool CheckSystemFigure(const TElement& element, int property, bool applies, double least, bool atLeast,
                       QList<int>& told, bool& failed, QStringList* errors)
{
    // A figure that does not apply passes and is not added to told.
    if (!applies)
        return false;
    const double value = element.GetFloat(property, 0);
    const QList<TFieldLimit> limits = SBEMFieldLimits(element);
    // The first limit of this property whose predicate holds; without one, only the lower bound
    // least is checked.
    const auto field = std::find_if(limits.cbegin(), limits.cend(), [&](const TFieldLimit& limit) {
        return limit.Property == property && FieldLimitApplies(element, limit);
    });
    // Without a field limit the value counts as inside its field.
    const bool inField = field == limits.cend() || !OutsideFieldLimit(value, *field);
    // The figure passes only inside its field and above least: with least 0 and atLeast false, a
    // value of 0 fails even where the field admits 0.
    if (inField && (atLeast ? value >= least : value > least))
        return false;
    // Recorded so CheckValuesOutsideFields does not name the same property again.
    told.append(property);
    // The limit as the field reads it: the stricter lower bound, the field's
    // upper one, whole numbers.
    const QString key = element.PropertyInfo(property).Key;
    const double scale = PropertyCaptionScale(element, key);
    QStringList bound;
    // The bound text takes the field's minimum when it is stricter than least, else least with ">"
    // or ">=": a field of 0..10 with least 0 and atLeast false reads "> 0, <= 10", scaled to the
    // caption.
    if (field != limits.cend() && std::isfinite(field->Min) && field->Min > least)
        bound << QStringLiteral(">= ") + FigureText(field->Min * scale);
    else
        bound << (atLeast ? QStringLiteral(">= ") : QStringLiteral("> ")) + FigureText(least * scale);
    if (field != limits.cend() && std::isfinite(field->Max))
        bound << QStringLiteral("<= ") + FigureText(field->Max * scale);
    if (field != limits.cend() && field->Whole)
        bound << TElement::TranslateText(QStringLiteral("SBEMWholeNumber"), QStringLiteral("nombre entier"));
    return CheckNamedFigureBound(element, true, PropertyCaption(element, property),
                                 FigureInCaptionUnit(element, key, value), bound.join(QStringLiteral(", ")), failed,
                                 errors);
}

namespace {

void UpdateEditorsBelow(TElement* element)
{
    // A null element ends the recursion.
    if (!element)
        return;
    if (IElementEditor* editor = element->Editor())
        editor->UpdateControls();
    // Children and then trashed elements are walked, so editors of elements in the trash are
    // refreshed too.
    const QList<TElement*> children = element->Children();
    for (TElement* c : children)
        UpdateEditorsBelow(c);
    const QList<TElement*> trash = element->TrashList();
    for (TElement* c : trash)
        UpdateEditorsBelow(c);
}

} // namespace

void UpdateAllSystemEditors(TElement* self)
{
    TCoreServices* core = Core();
    // The core's building is the root when there is one; otherwise the tree self belongs to.
    TElement* root = core && core->Building() ? core->Building() : self->Root();
    UpdateEditorsBelow(root);
    if (core) {
        const TModelList& models = core->Models();
        // Then every model's tree, so model systems' editors are refreshed as well.
        for (int i = 0; i < models.Count(); ++i)
            UpdateEditorsBelow(models.Entry(i)->Model());
    }
}

// ---- Constant tables ---------------------------------------------------------------------

const double TElemSysHVAC::SBEMAHULeakageFactors[3] = {0.02, 0.06, 0.15};
// One factor per leakage class; the lengths 3 and 4 are the bounds GetLeakageFactor checks before
// indexing.
const double TElemSysHVAC::SBEMDuctLeakageFactors[4] = {0.001, 0.007, 0.02, 0.06};

// One default fan power per system type, indexed by GetSBEMHVACType; GetSFP falls back to it when
// no value is entered.
const double TElemSysHVAC::SBEMDefaultSFP[SystemTypeCount] = {
    0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 3, 3, 3, 2.9, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 3};

// One row per coefficient, one column per system type.
const double TElemSysHVAC::SBEMHVACCoefficients[15][SystemTypeCount] = {
    {0.58, 0.58, 0.58, 0.7, 0.6, 0.7, 0.6, 0.65, 0.65, 0.75, 0.48, 0.45, 0.54, 0.6, 0.63, 0.65,
     0.65, 1.02, 0.43, 0.43, 0.56, 0.56, 0.65, 3.16, 2.05, 2.17},                   // r0 heating
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.12, 0.99, 1.43, 1.17, 1.2, 0.73, 0.84, 0.83, 0.48, 0.48,
     1.68, 1.53, 1.09, 1.81, 1.42, 1.21},                                           // r1 cooling
    {3.26, 3.26, 3.26, 91.14, 8.1, 0, 0.33, 0.33, 8.1, 8.1, 35.91, 35.91, 20.35, 43.88, 43.23,
     119.7, 119.7, 119.7, 119.7, 119.7, 15.97, 16.97, 45.45, 23.94, 0, 23.94},      // r2 auxiliary
    {0, 0, 0, 0.107, 0, 0, 0, 0, 0, 0, 0.043, 0.043, 0.043, 0.057, 0.043, 0.101, 0.101, 0.118,
     0.117, 0.086, 0.021, 0.021, 0.058, 0.039, 0, 0.039},                           // r3
    {1, 1, 1, 0.678, 1, 1, 1, 1, 1, 1, 0.872, 0.872, 0.872, 0.835, 0.829, 0.697, 0.697, 0.645,
     0.648, 0.743, 0.938, 0.938, 0.826, 0.883, 1, 0.882},                           // r4
    {1, 1, 1, 0.837, 1, 1, 1, 1, 1, 1, 0.809, 0.809, 1, 0.971, 0.939, 0.737, 0.737, 0.829,
     0.833, 0.767, 0.977, 0.977, 0.914, 0.951, 1, 0.95},                            // r5
    {0, 0, 0, 0.816, 0, 0, 0, 0, 0, 0, 0.954, 0.954, 0, 0.147, 0.305, 1.315, 1.315, 0.853,
     0.833, 1.167, 0.113, 0.113, 0.429, 0.247, 0, 0.248},                           // r6
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1.182, 1.182, 1.182, 1.226, 1.224, 1.675, 1.675, 1.924,
     1.304, 1.304, 1.068, 1.064, 1.209, 1.114, 1, 1.114},                           // r7
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.061, -0.061, -0.061, -0.078, -0.056, -0.225, -0.225,
     -0.308, -0.101, -0.101, -0.023, -0.021, -0.07, -0.038, 0, -0.038},             // r8
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.853, 0.853, 1, 0.98, 0.956, 0.876, 0.876, 0.84, 0.828,
     0.86, 0.981, 0.98, 0.939, 0.962, 1, 0.962},                                    // r9
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.736, 0.736, 0, 0.098, 0.22, 0.621, 0.621, 0.8, 0.859,
     0.7, 0.095, 0.1, 0.303, 0.192, 0, 0.192},                                      // r10
    {1, 1, 1, 0.036, 1, 1, 1, 1, 1, 1, 0.333, 0.333, 0.333, 0.077, 0.077, 0, 0, 0, 0, 0, 0.25,
     0.295, 0.078, 0, 1, 0},                                                        // r11
    {0, 0, 0, 0.321, 0, 0, 0, 0, 0, 0, 0.333, 0.333, 0.333, 0.318, 0.231, 0.333, 0.333,
     0.333, 0.333, 0.333, 0.25, 0.235, 0.307, 0.333, 1, 0.333},                     // r12
    {1, 1, 1, 0.839, 1, 1, 1, 1, 1, 1, 0.833, 0.833, 1, 0.846, 0.845, 0.846, 0.846, 0.833,
     0.833, 0.834, 0.875, 0.882, 0.847, 0.836, 1, 0.833},                           // r13
    {0, 0, 0, 0.804, 0, 0, 0, 0, 0, 0, 0.836, 0.836, 0, 0.77, 0.774, 0.77, 0.77, 0.833,
     0.833, 0.832, 0.625, 0.588, 0.763, 0.822, 0, 0.834},                           // r14
};

// ---- Classification -----------------------------------------------------------------------

bool TElemSysHVAC::ValidType() const
{
    // Every table lookup by type below goes through this range check first.
    const int t = GetSBEMHVACType();
    return t >= 0 && t < SystemTypeCount;
}

bool TElemSysHVAC::IsAirSystem() const
{
    const int t = GetSBEMHVACType();
    // Types 3, 10 to 22 and 25 count as air systems: they write HEAT-REC-SYSTEM and SFP, and get
    // the fan-power limit.
    return t == 3 || (t >= 10 && t <= 22) || t == 25;
}

bool TElemSysHVAC::HasCooling() const
{
    // Only a valid type whose Flags equal exactly 3 cools; an invalid type never does.
    return ValidType() && SBEMHVACSystemTypes[GetSBEMHVACType()].Flags == 3;
}

namespace {

TSBEMItemList CondenserKinds()
{
    TSBEMItemList condensers;
    // The list is rebuilt on each call.
    FillSBEMCondenserTypes(condensers, 0);
    return condensers;
}

// The condenser kinds by the names the window and the engine give them.
QString CondenserKindsText()
{
    QStringList names;
    for (const TSBEMListItem& item : CondenserKinds())
        names.append(item.Text);
    return names.join(QStringLiteral(", "));
}

} // namespace

bool TElemSysHVAC::IsCondenserKind(int chillerType)
{
    const TSBEMItemList condensers = CondenserKinds();
    // The chiller type is compared with each condenser's Object value, not with its position in
    // the list.
    return std::any_of(condensers.cbegin(), condensers.cend(),
                       [chillerType](const TSBEMListItem& item) { return item.Object == chillerType; });
}

// ---- Efficiencies and factors -------------------------------------------------------------

double TElemSysHVAC::GetHeatGeneratorEfficiency() const
{
    // The entered figure wins when chosen; otherwise a default derived from the heat source, its
    // ECA state, the later-generator flag, the type and the chiller type.
    if (Chosen(piSBEMHSEfficiencyChoice))
        return GetSBEMHSEfficiency();
    return DefaultHeatSourceEfficiency(GetSBEMHVACInstHeatingSource(), GetSBEMECAHS(),
                                       Chosen(piSBEMHVACHSGenLater), GetSBEMHVACType(),
                                       GetSBEMChillerType());
}

double TElemSysHVAC::GetChillerSEER() const
{
    // Same rule as the heat generator: the entered figure when chosen, else the default from type,
    // chiller type, power and ECA state.
    if (Chosen(piSBEMChillerEfficiencyChoice))
        return GetSBEMChillerEfficiency();
    return DefaultChillerEfficiency(GetSBEMHVACType(), GetSBEMChillerType(), GetSBEMChillerPower(),
                                    GetSBEMECAChiller());
}

double TElemSysHVAC::GetSFP() const
{
    if (Chosen(piSBEMSpecificFanPowerChoice))
        return GetSBEMSpecificFanPower();
    // Without an entered value, an invalid type gives a fan power of 0.
    return ValidType() ? SBEMDefaultSFP[GetSBEMHVACType()] : 0;
}

double TElemSysHVAC::GetLeakageFactor() const
{
    // A class outside its list counts as no class chosen.
    const int ahu = GetSBEMAHULeakage();
    const int duct = GetSBEMAHUCENLeakage();
    // Example: AHU class 1 chosen and no duct class chosen give 0.06 + 0.06 = 0.12; neither chosen
    // gives 0.15 + 0.06 = 0.21.
    const double ahuFactor = Chosen(piSBEMAHULeakageChoice) && ahu >= 0 && ahu < 3
                                 ? SBEMAHULeakageFactors[ahu]
                                 : 0.15;
    const double ductFactor = Chosen(piSBEMAHUCENLeakageChoice) && duct >= 0 && duct < 4
                                  ? SBEMDuctLeakageFactors[duct]
                                  : 0.06;
    return ahuFactor + ductFactor;
}

double TElemSysHVAC::Coefficient(int row) const
{
    // An invalid type makes every coefficient 0; the callers here pass rows 0 to 14.
    return ValidType() ? SBEMHVACCoefficients[row][GetSBEMHVACType()] : 0;
}

bool TElemSysHVAC::Chosen(int choiceProperty) const
{
    return IsChosen(*this, choiceProperty);
}

double TElemSysHVAC::ControlFactor() const
{
    const double m = GetSBEMCTRLCorrection();
    // A METERING of 0 or below counts as 1, i.e. no correction.
    return m > 0 ? m : 1;
}

// The seasonal figures are the base figure of the type divided by the fan
// power, leakage and generator corrections and the control correction. They
// are evaluated with the fan-power term as a product (not through its
// reciprocal) so that a zero generator figure gives 0, not a division by zero.
double TElemSysHVAC::ComputeHeatSSEFF() const
{
    const double eta = GetHeatGeneratorEfficiency();
    // A zero generator figure or an invalid type gives 0 before any coefficient is read.
    if (eta == 0 || !ValidType())
        return 0;
    const double sfp = GetSFP();
    // Example, type 3 with its default fan power 3 and no leakage classes: fan = 3 × 0.107 + 0.678
    // = 0.999 and leakage = 0.21 × 0.816 + 0.837 ≈ 1.008, so the result is 0.7 × 0.999 × eta over
    // 1.008 × SBEMHeatingConstant() × the control factor.
    const double fan = sfp * Coefficient(3) + Coefficient(4);          // 1 / A
    const double leakage = GetLeakageFactor() * Coefficient(6) + Coefficient(5);   // B
    const double denominator = leakage * SBEMHeatingConstant() * ControlFactor();
    // A zero denominator yields 0 rather than a division by zero.
    if (denominator == 0)
        return 0;
    return Coefficient(0) * fan * eta / denominator;
}

double TElemSysHVAC::ComputeCoolSSEER() const
{
    const double seer = GetChillerSEER();
    // The cooling figure uses rows 1 and 7 to 10 instead of 0 and 3 to 6, and is also scaled by
    // the chiller's seasonal factor.
    if (seer == 0 || !ValidType())
        return 0;
    const int t = GetSBEMHVACType();
    const double factor = DefaultChillerSeasonalFactor(t, GetSBEMChillerType(), GetSBEMChillerPower(),
                                                       GetSBEMECAChiller());
    const double sfp = GetSFP();
    const double fan = sfp * Coefficient(8) + Coefficient(7);          // 1 / A
    const double leakage = GetLeakageFactor() * Coefficient(10) + Coefficient(9);  // B
    const double denominator =
        leakage * SBEMCoolingConstant(GetSBEMECAChiller()) * ControlFactor();
    // As for heating, a zero denominator yields 0.
    if (denominator == 0)
        return 0;
    return Coefficient(1) * fan * factor * seer / denominator;
}

double TElemSysHVAC::ComputeAuxEnergy() const
{
    const double sfp = GetSFP();
    // Auxiliary energy is row 2 times the fan term (rows 12, 11) times the leakage term (rows 14,
    // 13) times the control factor; for type 0 rows 12 and 14 are 0 and rows 11 and 13 are 1, so
    // the result is 3.26 × the control factor.
    return Coefficient(2) * (sfp * Coefficient(12) + Coefficient(11))
           * (GetLeakageFactor() * Coefficient(14) + Coefficient(13)) * ControlFactor();
}

double TElemSysHVAC::EngineHeatSSEFF() const
{
    // The figures sent to the engine: the entered value when its choice is set, else the computed
    // one; the refusals and the writer both read these.
    return Chosen(piSBEMHSSSEFFChoice) ? GetSBEMHSSSEFF() : ComputeHeatSSEFF();
}

double TElemSysHVAC::EngineCoolSSEER() const
{
    return Chosen(piSBEMCoolSEERChoice) ? GetSBEMCoolSEER() : ComputeCoolSSEER();
}

double TElemSysHVAC::EngineAuxEnergy() const
{
    return Chosen(piSBEMHVACAuxEnergyChecked) ? GetSBEMHVACAuxEnergy() : ComputeAuxEnergy();
}

QString TElemSysHVAC::FigureText(double value)
{
    // Finite values are rounded to 3 decimals; infinities and NaN are shown as QString::number
    // prints them.
    return std::isfinite(value) ? SBEMFloatText(RoundDecimals(value, 3)) : QString::number(value);
}

bool TElemSysHVAC::HeatSSEFFRefused() const
{
    const double heat = EngineHeatSSEFF();
    const double generator = GetHeatGeneratorEfficiency();
    // Refused when not finite or above the generator figure beyond a relative tolerance of 1e-9 ×
    // max(1, |generator|): with generator 0.9, a figure of 0.9000000005 still passes.
    return !std::isfinite(heat) || heat > generator + 1e-9 * std::max(1.0, std::abs(generator));
}

bool TElemSysHVAC::CoolSSEERRefused() const
{
    const double cool = EngineCoolSSEER();
    // Only a system that cools can have its cooling figure refused: 0, negative or not finite.
    return HasCooling() && !(std::isfinite(cool) && cool > 0);
}

namespace {
// A computed seasonal figure that is not a number: the system's value is asked for.
QString ComputedFigureNotNumberText()
{
    return TElement::TranslateText(QStringLiteral("HVACFigureComputedNotNumber"),
                                   QStringLiteral(u"la valeur calculée n'est pas un nombre\u00a0: saisissez la valeur "
                                                  u"du système"));
}
} // namespace

QString TElemSysHVAC::HeatSSEFFRefusal() const
{
    // An empty string means accepted; SBEMValueRefusal and the import log test for emptiness.
    if (!HeatSSEFFRefused())
        return QString();
    const QString generator = FigureText(GetHeatGeneratorEfficiency());
    const double heat = EngineHeatSSEFF();
    // Entered and computed figures get different texts: an entered one asks for a lower value, a
    // computed one asks for the system's own.
    if (Chosen(piSBEMHSSSEFFChoice)) {
        if (!std::isfinite(heat))
            return FormatText(TranslateText(QStringLiteral("HVACHeatSSEFFEnteredNotNumber"),
                                            QStringLiteral(u"la valeur saisie n'est pas un nombre\u00a0: au plus %1")),
                              {Variant(generator)});
        return FormatText(TranslateText(QStringLiteral("HVACHeatSSEFFEnteredRefused"),
                                        QStringLiteral(u"la valeur saisie (%1) dépasse le rendement de son générateur "
                                                       u"de chaleur (%2)\u00a0: au plus %2")),
                          {Variant(FigureText(heat)), Variant(generator)});
    }
    if (!std::isfinite(heat))
        return ComputedFigureNotNumberText();
    return FormatText(TranslateText(QStringLiteral("HVACHeatSSEFFComputedRefused"),
                                    QStringLiteral(u"la valeur calculée (%1) dépasse le rendement de son générateur de "
                                                   u"chaleur (%2) et ne peut pas être utilisée\u00a0: saisissez la "
                                                   u"valeur du système")),
                      {Variant(FigureText(heat)), Variant(generator)});
}

bool TElemSysHVAC::FuelNotBurnt(QStringList* fuels) const
{
    // Only choices their lists hold are weighed: another is told as such.
    const int source = GetSBEMHVACInstHeatingSource();
    const int fuel = GetSBEMFuel();
    // A source or fuel outside its list is not judged here (false); the list-choice checks report
    // it.
    if (source < 0 || source >= SBEMGeneratorNames().size() || fuel < 0 || fuel >= SBEMFuelNames().size())
        return false;
    TSBEMItemList burnt;
    FillSBEMFuelsForHeatSource(burnt, source);
    // An empty list of burnt fuels is taken as no restriction.
    if (burnt.isEmpty()
        || std::any_of(burnt.cbegin(), burnt.cend(), [fuel](const TSBEMListItem& item) { return item.Object == fuel; }))
        return false;
    // The caller's list, when given, is replaced by the names of the fuels the source burns, for
    // the message.
    if (fuels) {
        fuels->clear();
        for (const TSBEMListItem& item : std::as_const(burnt))
            fuels->append(item.Text);
    }
    return true;
}

QString TElemSysHVAC::FuelRefusal() const
{
    // A true FuelNotBurnt guarantees both indices lie within their lists, so the at() calls below
    // stay in range.
    if (!FuelNotBurnt())
        return QString();
    return FormatText(TranslateText(QStringLiteral("HVACFuelNotBurnt"),
                                    QStringLiteral(u"«\u00a0%1\u00a0» n'est pas un combustible de «\u00a0%2\u00a0»\u00a0: "
                                                   u"choisissez-en un dans la liste")),
                      {Variant(SBEMFuelNames().at(GetSBEMFuel())),
                       Variant(SBEMGeneratorNames().at(GetSBEMHVACInstHeatingSource()))});
}

QString TElemSysHVAC::CoolSSEERRefusal() const
{
    if (!CoolSSEERRefused())
        return QString();
    const double cool = EngineCoolSSEER();
    if (Chosen(piSBEMCoolSEERChoice))
        return FormatText(TranslateText(QStringLiteral("HVACCoolSSEEREnteredRefused"),
                                        QStringLiteral(u"la valeur saisie (%1) ne convient pas à un système qui "
                                                       u"refroidit\u00a0: plus de 0")),
                          {Variant(FigureText(cool))});
    if (!std::isfinite(cool))
        return ComputedFigureNotNumberText();
    return FormatText(TranslateText(QStringLiteral("HVACCoolSSEERComputedRefused"),
                                    QStringLiteral(u"la valeur calculée vaut %1 et ne peut pas être utilisée pour un "
                                                   u"système qui refroidit\u00a0: saisissez la valeur du système")),
                      {Variant(FigureText(cool))});
}

// ---- SBEM ---------------------------------------------------------------------------------

void TElemSysHVAC::WriteSBEMZonesWithoutHVAC(TSBEMDataWriterCustom& writer)
{
    // A fixed object, tied to no element, with figures of 0.1, written for zones without any HVAC
    // system.
    writer.BeginObject(8, nullptr, QStringLiteral("Zones without HVAC system"));
    writer.WriteString(QStringLiteral("TYPE"), QStringLiteral("No Heating or Cooling"), false);
    writer.WriteFloat(QStringLiteral("HEAT-GEN-SEFF"), 0.1);
    writer.WriteFloat(QStringLiteral("COOL-GEN-SEER"), 0.1);
    writer.EndObject();
}

namespace {

// The names of the system types.
const QStringList& HVACSystemTypeNames()
{
    // Built once; the position of each name equals the type index, which ReadSBEMProperty relies
    // on when matching TYPE.
    static const QStringList names = [] {
        QStringList n;
        for (const TSBEMHVACGenTypes& t : SBEMHVACSystemTypes)
            n.append(QString::fromLatin1(t.Name));
        return n;
    }();
    return names;
}

// The heat recovery kind of the object. Older files may hold the kind as
// its position among the generator names (13..18).
// The seasonal figure's key that an unknown key misspells (a letter or two
// left out, added or changed, without regard to case); empty when none.
QString MisspeltFigureKey(const QString& key)
{
    // The trimmed key is upper-cased; figure keys differing in length by more than 2 are skipped,
    // as their distance would exceed 2.
    const QString k = UpperAscii(key.trimmed());
    for (const char* figure : {"HEAT-SSEFF", "COOL-SSEER", "AUX-ENERGY"}) {
        const QString f = QLatin1String(figure);
        if (std::abs(k.size() - f.size()) > 2)
            continue;
        // Edit distance, one row at a time.
        QList<int> row(f.size() + 1);
        // Single-row edit distance: row holds the previous row, and diagonal keeps its value at j
        // - 1 before it is overwritten.
        for (qsizetype j = 0; j <= f.size(); ++j)
            row[j] = static_cast<int>(j);
        for (qsizetype i = 1; i <= k.size(); ++i) {
            int diagonal = row[0];
            row[0] = static_cast<int>(i);
            for (qsizetype j = 1; j <= f.size(); ++j) {
                const int above = row[j];
                // Minimum of deletion, insertion and substitution (cost 0 for equal letters);
                // "HEAT-SEFF" against "HEAT-SSEFF" ends at 1.
                row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (k[i - 1] == f[j - 1] ? 0 : 1)});
                diagonal = above;
            }
        }
        // The first figure within distance 2 wins, in the order HEAT-SSEFF, COOL-SSEER,
        // AUX-ENERGY; an exact key also matches at 0, but ReadSBEMProperty handles exact keys
        // first.
        if (row[f.size()] <= 2)
            return f;
    }
    return QString();
}

int HeatRecoveryIndex(int stored)
{
    // 0 to 5 are kept; 13 to 18 are shifted down by 13 (15 gives 2); anything else gives 0.
    if (stored >= 0 && stored < 6)
        return stored;
    if (stored >= 13 && stored <= 18)
        return stored - 13;
    return 0;
}

} // namespace

void TElemSysHVAC::WriteSBEMObject(TElement*, TSBEMDataWriterCustom& writer, bool&)
{
    // Every text first, so that a bad index stops before anything is written.
    const bool cooling = HasCooling();
    const QString type =
        CheckedSBEMText(HVACSystemTypeNames(), GetSBEMHVACType(), *this, "SBEMHVACType");
    const QString& source = CheckedSBEMText(SBEMGeneratorNames(), GetSBEMHVACInstHeatingSource(),
                                         *this, "SBEMHVACInstHeatingSource");
    const QString& fuel = CheckedSBEMText(SBEMFuelNames(), GetSBEMFuel(), *this, "SBEMFuel");
    // The chiller name is resolved only for a cooling system; otherwise "Not applicable" is
    // written and no index is checked.
    const QString chiller = cooling ? CheckedSBEMText(SBEMGeneratorNames(), GetSBEMChillerType(),
                                                   *this, "SBEMChillerType")
                                    : QStringLiteral("Not applicable");

    writer.BeginObject(8, this, QString());
    writer.WriteString(QStringLiteral("TYPE"), type, false);
    writer.WriteString(QStringLiteral("HEAT-SOURCE"), source, false);
    writer.WriteBool(QStringLiteral("CHP"), Chosen(piSBEMHSCHP));
    writer.WriteString(QStringLiteral("FUEL-TYPE"), fuel, false);
    // HEAT-REC-SYSTEM is written only for air systems.
    if (IsAirSystem())
        writer.WriteString(QStringLiteral("HEAT-REC-SYSTEM"),
                           SBEMHeatRecoveryTypes().at(HeatRecoveryIndex(GetSBEMHeatRecovery())),
                           false);
    // A non-cooling system writes COOL-SSEER 1 and COOL-GEN-SEER 0; EndSBEMObject recognises this
    // pair on reading and clears the figures.
    writer.WriteFloat(QStringLiteral("COOL-SSEER"), cooling ? EngineCoolSSEER() : 1);
    writer.WriteFloat(QStringLiteral("HEAT-SSEFF"), EngineHeatSSEFF());
    writer.WriteFloat(QStringLiteral("AUX-ENERGY"), EngineAuxEnergy());
    writer.WriteFloat(QStringLiteral("HEAT-GEN-SEFF"), GetHeatGeneratorEfficiency());
    // RADIANT-EFF and METERING are written only when positive, so a 0 stays unwritten.
    if (GetSBEMRadiant() > 0)
        writer.WriteFloat(QStringLiteral("RADIANT-EFF"), GetSBEMRadiant());
    writer.WriteFloat(QStringLiteral("COOL-GEN-SEER"), cooling ? GetChillerSEER() : 0);
    writer.WriteString(QStringLiteral("CHILLER-TYPE"), chiller, false);
    if (GetSBEMCTRLCorrection() > 0)
        writer.WriteFloat(QStringLiteral("METERING"), GetSBEMCTRLCorrection());
    // SFP-CHECK follows from IsAirSystem; ReadSBEMProperty ignores it.
    if (IsAirSystem()) {
        writer.WriteString(QStringLiteral("SFP-CHECK"), QStringLiteral("YES"), false);
        writer.WriteFloat(QStringLiteral("SFP"), GetSFP());
    } else {
        writer.WriteString(QStringLiteral("SFP-CHECK"), QStringLiteral("NO"), false);
    }
    writer.EndObject();
}

void TElemSysHVAC::ReadSBEMProperty(const QString& key, const QString& value,
                                    TSBEMDataReaderCustom& reader)
{
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    const auto set = [this](int index, const Variant& v) { SetValue(index, v, false, false, false); };

    // MULTIPLIER is read with fallback 1.
    if (is("MULTIPLIER")) {
        set(piMultiplier, reader.ReadInt(key, value, 1));
    } else if (is("TYPE")) {
        const QString text = value.trimmed();
        // "No Heating or Cooling" sets a flag on the element and, when the reader implements
        // ISBEMHVACReader, on the reader, and leaves the type as it is; the flag also silences the
        // missing heat-source log at the object's end.
        const bool none = SameTextAscii(text, QStringLiteral("No Heating or Cooling"));
        if (auto* holder = dynamic_cast<ISBEMHVACReader*>(&reader))
            holder->SetNoHeatingOrCooling(none);
        m_noHeatingOrCooling = none;
        if (none)
            return;
        const QStringList& types = HVACSystemTypeNames();
        // The name's position in the list is the type index.
        for (int i = 0; i < types.size(); ++i)
            if (SameTextAscii(types.at(i), text)) {
                set(piSBEMHVACType, i);
                return;
            }
        // The type kept goes with the line, for the mark to quote.
        reader.LogText("SBEMLogHVACType", "invalid value for TYPE in %1: %2",
                       {Name(), value, types.value(GetSBEMHVACType())});
    } else if (is("HEAT-SOURCE")) {
        // Recorded so EndSBEMObject knows whether the file named a heat generator.
        m_heatSourceGiven = true;
        set(piSBEMHVACInstHeatingSource,
            reader.ReadEnumIndex(key, value, 0, SBEMGeneratorNames()));
    } else if (is("CHP")) {
        set(piSBEMHSCHP, reader.ReadBool(key, value, 0));
    } else if (is("FUEL-TYPE")) {
        set(piSBEMFuel, reader.ReadEnumIndex(key, value, 3, SBEMFuelNames()));
    } else if (is("HEAT-REC-SYSTEM")) {
        set(piSBEMHeatRecovery, reader.ReadEnumIndex(key, value, 0, SBEMHeatRecoveryTypes()));
    } else if (is("RADIANT-EFF")) {
        set(piSBEMRadiant, reader.ReadFloat(key, value, 0));
    } else if (is("METERING")) {
        set(piSBEMCTRLCorrection, reader.ReadFloat(key, value, 0));
    } else if (is("SYS-CTRL-MIN-LIST")) {
        // The first eight entries of SBEMHVACControls map, by position, onto these flags; a
        // control listed sets its flag, one not listed leaves its flag as it was.
        static const int flags[8] = {piSBEMCTRLZone,       piSBEMCTRLDemand,  piSBEMCTRLTiming,
                                     piSBEMCTRLWeather,    piSBEMCTRLSelfLearning,
                                     piSBEMCTRLSetBack,    piSBEMCTRLFrost,   piSBEMCTRLHighLow};
        TAString items;
        reader.ReadList(key, value, items, true);
        for (const QString& item : items) {
            // An unknown control reads as -1 and is skipped.
            const int i = reader.ReadEnumIndex(key, item, -1, SBEMHVACControls());
            if (i >= 0 && i < 8)
                set(flags[i], 1);
        }
    } else if (is("SYS-CTRL-MIN")) {
        set(piSBEMCTRLComplies, reader.ReadBool(key, value, 0));
    } else if (is("HEAT-GEN-SEFF")) {
        // The generator figures are taken as entered, so that the object is
        // written again with the figures it was read with.
        set(piSBEMHSEfficiency, reader.ReadFloat(key, value, 0));
        set(piSBEMHSEfficiencyChoice, 1);
    } else if (is("COOL-GEN-SEER")) {
        // Taken as entered; a 0 is what a system without cooling writes,
        // settled at the object's end, once its type is known.
        set(piSBEMChillerEfficiency, reader.ReadFloat(key, value, 0));
        set(piSBEMChillerEfficiencyChoice, 1);
    } else if (is("SFP")) {
        set(piSBEMSpecificFanPower, reader.ReadFloat(key, value, 0));
        set(piSBEMSpecificFanPowerChoice, 1);
    } else if (is("CHILLER-TYPE")) {
        // "Not applicable" leaves the chiller type unchanged; EndSBEMObject settles it once the
        // type is known.
        if (!SameTextAscii(value.trimmed(), QStringLiteral("Not applicable")))
            set(piSBEMChillerType, reader.ReadEnumIndex(key, value, 0, SBEMGeneratorNames()));
    } else if (is("HEAT-SSEFF") || is("COOL-SSEER") || is("AUX-ENERGY")) {
        // The seasonal figures the file declares are the values entered and
        // chosen; one that does not read leaves the computed figure, told at
        // the object's end, when the figure the engine gets is known.
        const int valueIndex = is("HEAT-SSEFF") ? piSBEMHSSSEFF
                               : is("COOL-SSEER") ? piSBEMCoolSEER
                                                  : piSBEMHVACAuxEnergy;
        const int choiceIndex = is("HEAT-SSEFF") ? piSBEMHSSSEFFChoice
                                : is("COOL-SSEER") ? piSBEMCoolSEERChoice
                                                   : piSBEMHVACAuxEnergyChecked;
        // A misspelling met before the key itself is only an unknown key.
        m_figuresGiven.append(UpperAscii(key));
        // Misspellings of this key held from earlier are logged now as unknown keys and dropped;
        // walking backwards keeps removeAt from skipping entries.
        for (qsizetype i = m_misspeltFigures.size() - 1; i >= 0; --i)
            if (MisspeltFigureKey(m_misspeltFigures.at(i).first) == UpperAscii(key)) {
                LogUnknownSBEMKey(reader, *this, m_misspeltFigures.at(i).first, m_misspeltFigures.at(i).second);
                m_misspeltFigures.removeAt(i);
            }
        // A repeated key drops any earlier unreadable value of it, so only the last occurrence
        // counts.
        m_unreadFigures.erase(std::remove_if(m_unreadFigures.begin(), m_unreadFigures.end(),
                                             [&key](const auto& unread) { return SameTextAscii(unread.first, key); }),
                              m_unreadFigures.end());
        double figure = 0;
        // An unreadable value clears the choice, so the computed figure stands, and is kept for
        // the log at the object's end.
        if (!TryTextToFloat(value.trimmed(), figure)) {
            set(choiceIndex, 0);
            m_unreadFigures.append({key, value});
            return;
        }
        set(valueIndex, figure);
        set(choiceIndex, 1);
    } else if (is("SFP-CHECK")) {
        // Follows from the system's type.
    } else if (!MisspeltFigureKey(key).isEmpty() && !m_figuresGiven.contains(MisspeltFigureKey(key))) {
        // Told at the object's end with the figure it leaves computed.
        m_misspeltFigures.append({key, value});
    } else {
        // Everything else is logged as unknown and changes nothing.
        LogUnknownSBEMKey(reader, *this, key, value);
    }
}

void TElemSysHVAC::EndSBEMObject(TSBEMDataReaderCustom& reader)
{
    // The base ends its part of the object first.
    TElemSystem::EndSBEMObject(reader);
    const auto set = [this](int index, const Variant& v) { SetValue(index, v, false, false, false); };
    // The type is now final, so cooling can be decided here rather than as each key arrived.
    const bool cooling = HasCooling();
    // A system without cooling writes COOL-SSEER 1 and COOL-GEN-SEER 0: no
    // figures of its own.
    if (!cooling && Chosen(piSBEMCoolSEERChoice)) {
        set(piSBEMCoolSEERChoice, 0);
        set(piSBEMCoolSEER, 0);
    }
    // Only a zero chiller efficiency of a non-cooling system is taken as the placeholder and reset
    // to its default; a nonzero one is kept as entered.
    if (!cooling && Chosen(piSBEMChillerEfficiencyChoice) && GetSBEMChillerEfficiency() == 0) {
        set(piSBEMChillerEfficiencyChoice, 0);
        set(piSBEMChillerEfficiency, PropertyInfo(piSBEMChillerEfficiency).Default);
    }
    // A system that cools names its condenser; without one it gets the
    // air-cooled condenser, which its default cooling efficiency assumes,
    // so that the window shows what the engine gets.
    if (cooling && !IsCondenserKind(GetSBEMChillerType())) {
        set(piSBEMChillerType, 19);
        // The log names the condenser the engine now gets, so it matches what the window shows.
        reader.LogText("SBEMLogHVACNoCondenser",
                       "HVAC-SYSTEM “%1”: the file names no condenser of a system that cools; the engine gets "
                       "CHILLER-TYPE = %2, the condenser its default cooling efficiency assumes",
                       {Name(), SBEMGeneratorNames().at(19)});
    }
    // A system without its heat generator keeps the one it holds (a new
    // system's first), which the engine gets: told, so that the check that
    // names it names a generator the log gave.
    const bool heatSourceGiven = std::exchange(m_heatSourceGiven, false);
    // Both flags are reset for the next object while their values are taken.
    const bool dropped = std::exchange(m_noHeatingOrCooling, false);
    // Logged only when the file gave no HEAT-SOURCE and did not declare "No Heating or Cooling".
    if (!heatSourceGiven && !dropped)
        reader.LogText("SBEMLogHVACNoHeatSource",
                       "HVAC-SYSTEM “%1”: the file names no heat generator (HEAT-SOURCE); the engine gets "
                       "HEAT-SOURCE = %2",
                       {Name(), SBEMGeneratorNames().value(GetSBEMHVACInstHeatingSource())});
    // A figure that did not read, or a key that misspells one: the figure
    // stays computed, told once with what stands, as the system's mark
    // quotes it: the figure the engine gets, or why it cannot be used.
    const auto computedNow = [this](const QString& key, QString& figure, QString& refusal) {
        const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
        // The figure the engine would now get for the key: for COOL-SSEER a non-cooling system
        // gets 1, as the writer sends.
        figure = FigureText(is("HEAT-SSEFF")   ? EngineHeatSSEFF()
                            : is("AUX-ENERGY") ? EngineAuxEnergy()
                            : HasCooling()     ? EngineCoolSSEER()
                                               : 1);
        // Only HEAT-SSEFF and COOL-SSEER can carry a refusal; AUX-ENERGY always gets an empty one.
        refusal = SBEMValueRefusal(key);
    };
    // Taking the lists by std::exchange empties them, so the next object starts with none.
    const QList<QPair<QString, QString>> unread = std::exchange(m_unreadFigures, {});
    for (const auto& figureRead : unread) {
        QString figure;
        QString refusal;
        computedNow(figureRead.first, figure, refusal);
        // Without a refusal the log gives the computed figure; with one, the reason replaces it.
        if (refusal.isEmpty())
            reader.LogText("SBEMLogHVACFigureUnread",
                           "HVAC-SYSTEM “%1”: invalid float value for %2: %3, the engine gets the computed figure "
                           "%4",
                           {Name(), figureRead.first, figureRead.second, figure});
        else
            reader.LogText("SBEMLogHVACFigureUnreadRefused",
                           "HVAC-SYSTEM “%1”: invalid float value for %2: %3; %4",
                           {Name(), figureRead.first, figureRead.second, refusal, figure});
    }
    const QList<QPair<QString, QString>> misspelt = std::exchange(m_misspeltFigures, {});
    // Emptied with the misspellings; the local copy still serves the loop over the three figures
    // below.
    const QStringList given = std::exchange(m_figuresGiven, {});
    for (const auto& keyRead : misspelt) {
        const QString figureKey = MisspeltFigureKey(keyRead.first);
        QString figure;
        QString refusal;
        computedNow(figureKey, figure, refusal);
        if (refusal.isEmpty())
            reader.LogText("SBEMLogHVACFigureMisspelt",
                           "HVAC-SYSTEM “%1”: unknown key %2 = %3; the file gives no %4, which stays computed: the "
                           "engine gets %5",
                           {Name(), keyRead.first, keyRead.second, figureKey, figure});
        else
            reader.LogText("SBEMLogHVACFigureMisspeltRefused",
                           "HVAC-SYSTEM “%1”: unknown key %2 = %3; the file gives no %4, which stays computed: %6",
                           {Name(), keyRead.first, keyRead.second, figureKey, figure, refusal});
    }
    // Each seasonal figure as it stands: the file's, sent or refused with
    // the reason the check list and the window give; one the file leaves to
    // the program, told where it cannot be used.
    QStringList taken;
    // The three figures as they stand after the reading and the corrections above.
    const struct {
        const char* Key;
        int Choice;
        double Value;
    } figures[] = {{"HEAT-SSEFF", piSBEMHSSSEFFChoice, GetSBEMHSSSEFF()},
                   {"COOL-SSEER", piSBEMCoolSEERChoice, GetSBEMCoolSEER()},
                   {"AUX-ENERGY", piSBEMHVACAuxEnergyChecked, GetSBEMHVACAuxEnergy()}};
    for (const auto& f : figures) {
        const QString key = QLatin1String(f.Key);
        const QString refusal = SBEMValueRefusal(key);
        // An entered figure is either logged as refused, or, when inside its field, gathered for
        // one summary line; one outside its field is left out here.
        if (Chosen(f.Choice)) {
            const QString figure = key + QStringLiteral(" = ") + SBEMFloatText(f.Value);
            if (!refusal.isEmpty())
                reader.LogText("SBEMLogHVACFigureEnteredRefused",
                               "HVAC-SYSTEM “%1”: the file's %2 is taken as the value entered and refused: %3",
                               {Name(), figure, refusal});
            else if (!FigureOutsideField(key))
                taken << figure;
        } else if (!given.contains(key) && !refusal.isEmpty()
                   && std::none_of(misspelt.cbegin(), misspelt.cend(),
                                   [&key](const auto& m) { return MisspeltFigureKey(m.first) == key; })) {
            // Reached only when the file gave neither the key nor a misspelling of it, as both of
            // those were logged above.
            reader.LogText("SBEMLogHVACFigureComputedRefused", "HVAC-SYSTEM “%1”: the file gives no %2; %3",
                           {Name(), key, refusal});
        }
    }
    // One line lists every accepted entered figure together.
    if (!taken.isEmpty())
        reader.LogText("SBEMLogHVACFiguresEntered",
                       "HVAC-SYSTEM “%1”: the file's %2 are taken as the values entered; the engine gets them",
                       {Name(), taken.join(QStringLiteral(", "))});
}

bool TElemSysHVAC::FigureOutsideField(const QString& key) const
{
    const QList<TFieldLimit> limits = SBEMFieldLimits(*this);
    // Matched by the SBEM key; the limit must apply and the current value lie outside it.
    return std::any_of(limits.cbegin(), limits.cend(), [this, &key](const TFieldLimit& limit) {
        return SameTextAscii(QLatin1String(limit.SBEMKey), key) && FieldLimitApplies(*this, limit)
               && OutsideFieldLimit(GetFloat(limit.Property, 0), limit);
    });
}

bool TElemSysHVAC::SBEMValueNow(const QString& key, QString& value, bool& entered)
{
    // The base decides whether the key is known; a false answer passes through unchanged.
    if (!TElemSystem::SBEMValueNow(key, value, entered))
        return false;
    const auto is = [&key](const char* k) { return SameTextAscii(key, QLatin1String(k)); };
    // Refines the entered flag for the three seasonal figures; COOL-SSEER counts as entered only
    // while the system cools, matching what the writer sends.
    if (is("HEAT-SSEFF"))
        entered = Chosen(piSBEMHSSSEFFChoice);
    else if (is("COOL-SSEER"))
        entered = HasCooling() && Chosen(piSBEMCoolSEERChoice);
    else if (is("AUX-ENERGY"))
        entered = Chosen(piSBEMHVACAuxEnergyChecked);
    return true;
}

QString TElemSysHVAC::SBEMValueRefusal(const QString& key)
{
    // Only the heating and cooling seasonal figures can be refused; any other key gets an empty
    // refusal.
    if (SameTextAscii(key, QStringLiteral("HEAT-SSEFF")))
        return HeatSSEFFRefusal();
    if (SameTextAscii(key, QStringLiteral("COOL-SSEER")))
        return CoolSSEERRefusal();
    return QString();
}

// ---- Element interface --------------------------------------------------------------------

void TElemSysHVAC::CopyPropertiesTo(TElement* destination) const
{
    TElemSystem::CopyPropertiesTo(destination);
    // Same rule as the base: this class's range is copied only to an element of this class.
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemSystem::kPropEnd, kPropEnd);
}

QString TElemSysHVAC::EditorFormClass() const { return QStringLiteral("TfmSysHVAC"); }

QString TElemSysHVAC::DefaultName() const
{
    return TranslateText(QStringLiteral("SysHVAC"), QStringLiteral("HVAC"));
}

void TElemSysHVAC::AfterInsert(bool isNew)
{
    TElemSystem::AfterInsert(isNew);
    // After insert, trash and restore every system editor of the building and of all models is
    // refreshed, as these editors may depend on which systems exist.
    UpdateAllSystemEditors(this);
}

void TElemSysHVAC::AfterTrash()
{
    TElemSystem::AfterTrash();
    UpdateAllSystemEditors(this);
}

void TElemSysHVAC::AfterRestore()
{
    TElemSystem::AfterRestore();
    UpdateAllSystemEditors(this);
}

bool TElemSysHVAC::CalculationReads(int index, int calcType) const
{
    // These four properties are reported as not read by the calculation under any type; all others
    // are left to the base.
    if (index == piSBEMHeatSSEFF || index == piSBEMSYSSEFF || index == piSBEMHSRadiant || index == piSBEMCoolSSEER)
        return false;
    return TElemSystem::CalculationReads(index, calcType);
}

int TElemSysHVAC::Check(int calcType, QStringList* errors)
{
    // Only calculation type 6 is checked; any other passes with 0.
    if (calcType != 6)
        return 0;
    bool failed = false;
    // Each true return below ends the check with 1 at once; otherwise findings set failed and the
    // result is 1 at the end.
    if (CheckMessage(GetSBEMHVACType() < 0, failed, errors, QStringLiteral("SBEMHVACType"),
                     QStringLiteral("Missing HVACType <= 0 in %s")))
        return 1;
    if (CheckMessage(GetSBEMHVACInstHeatingSource() < 0, failed, errors,
                     QStringLiteral("SBEMHVACInstHeatingSource"),
                     QStringLiteral("Missing heat generator <= 0 in %s")))
        return 1;
    // A generator none is chosen for is told above.
    if ((GetSBEMHVACInstHeatingSource() >= 0
         && CheckSBEMListChoice(*this, piSBEMHVACInstHeatingSource, SBEMGeneratorNames(), "HVACHeatSystem",
                                u"Système de chauffage\u00a0:", failed, errors))
        || CheckSBEMListChoice(*this, piSBEMFuel, SBEMFuelNames(), "HVACFuel", u"Combustible\u00a0:", failed, errors))
        return 1;
    // The ECA states count where the default efficiencies are taken: each
    // one of its list's.
    if ((!Chosen(piSBEMHSEfficiencyChoice)
         && CheckChoiceInList(*this, piSBEMECAHS, SBEMListOptions(SBEMECAStates()), failed, errors))
        || (HasCooling() && !Chosen(piSBEMChillerEfficiencyChoice)
            && CheckChoiceInList(*this, piSBEMECAChiller, SBEMListOptions(SBEMECAStates()), failed, errors)))
        return 1;
    // A fuel its heat generator does not burn (a file's, or one kept from
    // another generator) would give the engine a generator that cannot be.
    QStringList options;
    // The burnt fuels' names are filled into options for the message.
    if (FuelNotBurnt(&options)) {
        const QString source = SBEMGeneratorNames().value(GetSBEMHVACInstHeatingSource());
        const QString fuel = SBEMFuelNames().value(GetSBEMFuel());
        if (CheckMessageFmt(true, failed, errors, QStringLiteral("SBEMChoiceNotOffered"),
                            QStringLiteral(u"%s\u00a0: «\u00a0%s\u00a0» = «\u00a0%s\u00a0» n'est pas une option que "
                                           u"«\u00a0%s\u00a0» = «\u00a0%s\u00a0» permet (%s)\u00a0; choisissez-en une."),
                            {Variant(Name()), Variant(ListCaption("HVACFuel", u"Combustible\u00a0:")), Variant(fuel),
                             Variant(ListCaption("HVACHeatSystem", u"Système de chauffage\u00a0:")), Variant(source),
                             Variant(options.join(QStringLiteral(", ")))}))
            return 1;
    }
    // Each figure named once, with all it must be.
    QList<int> told;
    // The generator efficiency is checked only when entered: above 0 and within its field.
    if (CheckSystemFigure(*this, piSBEMHSEfficiency, Chosen(piSBEMHSEfficiencyChoice), 0, false, told, failed, errors))
        return 1;
    // An auxiliary energy entered is sound from 0 up (the system types
    // without fans or pumps have none): a negative or non-finite one is what
    // the check of the fields' values refuses, with the value and the range.
    if (CheckFigureLimit(*this, GetMultiplier() <= 0, QStringLiteral("Multiplier"), GetMultiplier(), 0, false, failed,
                         errors))
        return 1;
    // The chiller efficiency is checked only for a cooling system whose value is entered.
    if (CheckSystemFigure(*this, piSBEMChillerEfficiency, HasCooling() && Chosen(piSBEMChillerEfficiencyChoice), 0,
                          false, told, failed, errors))
        return 1;
    if (CheckMessage(HasCooling() && GetSBEMChillerType() < 0, failed, errors,
                     QStringLiteral("SBEMChillerType"),
                     QStringLiteral("Missing Chiller type <= 0 in %s")))
        return 1;
    // A chiller type that is no condenser (one never chosen holds 0, the
    // first heat source) would reach the engine as a heat generator, while
    // the window shows none chosen.
    const int chiller = GetSBEMChillerType();
    // A negative chiller type was told just above; here a non-negative one must also be a
    // condenser kind, and the message lists every condenser name.
    if (CheckMessageFmt(HasCooling() && chiller >= 0 && !IsCondenserKind(chiller), failed, errors,
                        QStringLiteral("SBEMChillerTypeNotChosen"),
                        QStringLiteral(u"%s\u00a0: aucun type de groupe frigorifique n'est choisi pour ce système qui "
                                       u"refroidit\u00a0; choisissez-en un\u00a0: %s."),
                        {Variant(Name()), Variant(CondenserKindsText())}))
        return 1;
    // An entered seasonal heating figure must be above 0 and within its field.
    if (CheckSystemFigure(*this, piSBEMHSSSEFF, Chosen(piSBEMHSSSEFFChoice), 0, false, told, failed, errors))
        return 1;
    // Figures the engine would get that cannot be right: a system that
    // loses more than its heat generator makes, or no cooling figure for a
    // system that cools. They ask for the system's own figure. Where an
    // import mark of the figure stands, its line says so (once).
    const double heat = EngineHeatSSEFF();
    const double generator = GetHeatGeneratorEfficiency();
    // True when an import mark whose first item is the computed or default kind lists this key.
    const auto toldByMark = [this](const char* key) {
        const QList<QStringList>& marks = ImportChecks();
        return std::any_of(marks.cbegin(), marks.cend(), [key](const QStringList& mark) {
            return (mark.value(0) == QLatin1String(ikComputed) || mark.value(0) == QLatin1String(ikDefault))
                   && mark.contains(QLatin1String(key));
        });
    };
    // (A figure entered is the user's: no mark quotes it.)
    if (HeatSSEFFRefused() && !Chosen(piSBEMHSSSEFFChoice) && toldByMark("HEAT-SSEFF")) {
        // A refused computed figure that an import mark already names only sets failed, with no
        // second message; without an error list the check ends here.
        failed = true;
        if (!errors)
            return 1;
    } else if (Chosen(piSBEMHSSSEFFChoice)) {
        // An entered heating figure above its generator figure asks for one no higher than that
        // generator figure.
        if (CheckMessageFmt(HeatSSEFFRefused(), failed, errors, QStringLiteral("HeatSSEFFEnteredAboveGenerator"),
                            QStringLiteral(u"%s\u00a0: le rendement saisonnier du système de chauffage saisi (%s) "
                                           u"dépasse celui de son générateur de chaleur (%s)\u00a0; saisissez-en un "
                                           u"de %s au plus."),
                            {Variant(Name()), Variant(FigureText(heat)), Variant(FigureText(generator)),
                             Variant(FigureText(generator))}))
            return 1;
    } else if (CheckMessageFmt(HeatSSEFFRefused(),
                        failed, errors, QStringLiteral("HeatSSEFFAboveGenerator"),
                        QStringLiteral(u"%s\u00a0: le rendement saisonnier du système de chauffage (%s) dépasse "
                                       u"celui de son générateur de chaleur (%s)\u00a0; saisissez la valeur du "
                                       u"système («\u00a0Valeur saisie\u00a0»)."),
                        {Variant(Name()), Variant(FigureText(heat)), Variant(FigureText(generator))}))
        return 1;
    // The cooling figure follows the same pattern: silent when an import mark already names it,
    // otherwise a message asking for a positive entered value.
    const double cool = EngineCoolSSEER();
    if (CoolSSEERRefused() && !Chosen(piSBEMCoolSEERChoice) && toldByMark("COOL-SSEER")) {
        failed = true;
        if (!errors)
            return 1;
    } else if (CheckMessageFmt(CoolSSEERRefused(), failed, errors,
                        QStringLiteral("CoolSSEERMissing"),
                        QStringLiteral(u"%s\u00a0: le rendement saisonnier du système de refroidissement vaut %s\u00a0; "
                                       u"un système qui refroidit en demande un positif\u00a0: saisissez-le "
                                       u"(«\u00a0Valeur saisie\u00a0»)."),
                        {Variant(Name()), Variant(FigureText(cool))}))
        return 1;
    // A figure its field refuses is named once, by its field.
    bool outside = false;
    // Properties in told were named already and are skipped.
    if (CheckValuesOutsideFields(*this, outside, errors, told))
        return 1;
    failed = failed || outside;
    // Well-formed figures are checked only when no value lies outside its field.
    if (!outside && CheckFiguresFormed(calcType, failed, errors, told))
        return 1;
    return failed ? 1 : 0;
}
