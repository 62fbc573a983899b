// The heated zone over the calculation units: standard values by value set,
// internal gains, room temperature, hot water, limit value, ventilation and
// infiltration, intermittent heating and the zone's Italian limits. The zone
// fills the units' input records from its getters, its building and the
// building's climate station; the figures that every month asks for are kept
// while nothing they read changes.
#include "uElemZoneHeated.h"

#include "uZoneFlatModel.h"

#include "envelope/uElemEnveloppe.h"
#include "uCalculationInputs.h"
#include "libraries/uMeteos.h"
#include "uCoreServices.h"
#include "uHelpers.h"
#include "uIntermittentHeating.h"
#include "uItalianLimits.h"
#include "uNormTables.h"
#include "uStandardValues.h"
#include "uVentilation.h"

namespace {

TVentilationVariation g_ventilationVariation;

double MonthDaysOf(int month)
{
    return MonthDayCount(month);   // EConvertError outside 0..12
}

// During an uncertainty run a read of an uncertain property draws its value
// at the first read and counts every read: such reads stay as they are, as
// often and in the same order. Outside, a read has no effect but its value.
bool ReadsMayDraw()
{
    const TCoreServices* core = Core();
    return UncertainRunsOn() || (core && core->UncertaintyMode());
}

} // namespace

TVentilationVariation& VentilationVariation() { return g_ventilationVariation; }

// ---- Standard values by value set ---------------------------------------------------------

double TElemZoneHeated::GetStdAirRateDay() const
{
    return StdAirRateDay(ValueSetMode, GetCat_Building(), GetSAir_Change_Day());
}

double TElemZoneHeated::GetStdAirRateNight() const
{
    return StdAirRateNight(ValueSetMode, GetCat_Building(), GetSAir_Change_Day(),
                           GetSAir_Change_Night());
}

double TElemZoneHeated::GetStdAirRateMin() const
{
    return StdAirRateMin(ValueSetMode, GetCat_Building(), GetSAir_Change_Min());
}

double TElemZoneHeated::GetStdAirRateMean() const
{
    return StdAirRateMean(ValueSetMode, GetCat_Building(), GetSAir_Change_Mean());
}

// The figures of the internal gains are asked by every month's terms: kept
// while nothing changes (the value-set mode among it).
double TElemZoneHeated::GetStdPersons() const
{
    return KeptOrWorkedOut(*this, m_keptGainFigures[0], [&] {
        return StdPersons(ValueSetMode, GetCat_Building(), GetSRE0(), GetPeople());
    });
}

double TElemZoneHeated::GetStdPresenceHours() const
{
    return KeptOrWorkedOut(*this, m_keptGainFigures[1], [&] {
        return StdPresenceHours(ValueSetMode, GetCat_Building(), GetOcc_People());
    });
}

double TElemZoneHeated::GetStdHeatPerPerson() const
{
    return KeptOrWorkedOut(*this, m_keptGainFigures[2], [&] {
        return StdHeatPerPerson(ValueSetMode, GetCat_Building(), GetHeat_People());
    });
}

double TElemZoneHeated::GetStdElectricity() const
{
    return KeptOrWorkedOut(*this, m_keptGainFigures[3], [&] {
        return StdElectricity(ValueSetMode, GetCat_Building(), GetEl_Cons());
    });
}

double TElemZoneHeated::GetStdElectricityFactor() const
{
    return KeptOrWorkedOut(*this, m_keptGainFigures[4], [&] {
        return StdElectricityFactor(ValueSetMode, GetCat_Building(), GetFact_Elect());
    });
}

double TElemZoneHeated::GetStdLimitBase() const
{
    return StdLimitBase(ValueSetMode, GetCat_Building());
}

double TElemZoneHeated::GetStdLimitIncrement() const
{
    return StdLimitIncrement(ValueSetMode, GetCat_Building());
}

double TElemZoneHeated::GetStdLimitFactor() const
{
    return StdLimitFactor(ValueSetMode, GetCat_Building());
}

double TElemZoneHeated::GetStdClimateCorrection() const
{
    return StdClimateCorrection(ValueSetMode, GetCat_Building());
}

double TElemZoneHeated::GetStdRefTemperature() const
{
    return StdRefTemperature(ValueSetMode, GetCat_Building());
}

// ---- Internal gains -------------------------------------------------------------------------

// While their figures hold, the gains take them as kept, each state looked
// at once: the getters would read nothing either.
double TElemZoneHeated::GetPeopleGains(int month)
{
    const TCalculationState now = TCalculationState::Now(*this);
    const auto& f = m_keptGainFigures;
    if (f[0].Holds(now) && f[1].Holds(now) && f[2].Holds(now))
        return f[0].Value * f[1].Value * MonthDaysOf(month) * f[2].Value * 0.0036;
    return GetStdPersons() * GetStdPresenceHours() * MonthDaysOf(month) * GetStdHeatPerPerson()
           * 0.0036;
}

double TElemZoneHeated::GetElectricGains(int month)
{
    const TCalculationState now = TCalculationState::Now(*this);
    const auto& f = m_keptGainFigures;
    if (m_keptSRE0.Holds(now) && f[3].Holds(now) && f[4].Holds(now))
        return m_keptSRE0.Value * f[3].Value * f[4].Value * MonthDaysOf(month) / 365;
    return GetSRE0() * GetStdElectricity() * GetStdElectricityFactor() * MonthDaysOf(month) / 365;
}

// ---- Room temperature and hot water ----------------------------------------------------------

double TElemZoneHeated::GetInternalTemperature(int month, bool noIntermittent)
{
    // Kept while neither the inputs, the element results (reset before each
    // calculation), the value set nor a what-if variation has changed: the
    // intermittent model works out the zone's design power.
    TKeptTemperatures& kept = m_keptTemperatures;
    const TCalculationState now = TCalculationState::Now(*this, ValueSetMode);
    if (!(kept.State == now)) {
        kept = TKeptTemperatures();
        kept.State = now;
    }
    const bool inRange = month >= -1 && month <= 12;
    const auto m = static_cast<std::size_t>(month + 1);
    const std::size_t k = noIntermittent ? 1 : 0;
    const bool fullPass = now.FullPass;
    if (inRange && kept.Has[m][k] && !fullPass)
        return kept.Theta[m][k];

    if (kept.HasBase && !fullPass
        && !AppliesIntermittentTemperature(kept.Family, kept.InterHeating, month, noIntermittent)) {
        // The value set's room temperature, the same every month.
        if (inRange) {
            kept.Theta[m][k] = kept.Base;
            kept.Has[m][k] = true;
        }
        return kept.Base;
    }
    double theta = StdRoomTemperature(ValueSetMode, GetCat_Building(), GetInt_Temp());
    const double base = theta;
    if (AppliesIntermittentTemperature(ZoneNormFamily(), GetInterHeating(), month, noIntermittent)) {
        double basePower = 0;
        ApplyIntermittentHeating(theta, month, basePower);
    }
    if (!ReadsMayDraw() && TCalculationState::Now(ValueSetMode) == now) {
        kept.Base = base;
        kept.Family = ZoneNormFamily();
        kept.InterHeating = GetInterHeating();
        kept.HasBase = true;
    }
    // Kept only when nothing moved while it was worked out.
    if (inRange && TCalculationState::Now(ValueSetMode) == now) {
        kept.Theta[m][k] = theta;
        kept.Has[m][k] = true;
    }
    return theta;
}

void TElemZoneHeated::FillHotWaterInputs(THotWaterInputs& in) const
{
    in.ValueSetMode = ValueSetMode;
    in.Category = GetCat_Building();
    in.WaterNeeds = GetWater_Needs();
    in.TempWW = GetTemp_WW();
    in.TempCW = GetTemp_CW();
    in.SRE = GetSRE();
}

double TElemZoneHeated::GetHotWaterEnergy(int month) const
{
    THotWaterInputs in;
    FillHotWaterInputs(in);
    return HotWaterEnergy(in, month);
}

double TElemZoneHeated::GetSeasonHotWaterEnergy() const
{
    // Asked by the design power and by the post-calculation. Kept outside
    // uncertainty runs only: its inputs are uncertain.
    const TCalculationState now = TCalculationState::Now(*this);
    if (m_keptSeasonHotWater.Holds(now))
        return m_keptSeasonHotWater.Value;
    const TElemBuilding* building = ProjectBuilding();
    if (!building)
        return 0;
    THotWaterInputs in;
    FillHotWaterInputs(in);
    const double energy =
        SeasonHotWaterEnergy(in, building->FirstHeatingMonth(), building->LastHeatingMonth());
    if (!ReadsMayDraw())
        m_keptSeasonHotWater.Keep(now, energy);
    return energy;
}

// ---- Limit value ------------------------------------------------------------------------------

void TElemZoneHeated::ComputeLimitValue(double& Qhli0, double& dQhli, double& limit,
                                        double& climateFactor, double envelopeFactor)
{
    const TMeteo* station = RequireBuildingMeteo(this);
    const TElemBuilding* building = ProjectBuilding();
    TLimitInputs in;
    in.ValueSetMode = ValueSetMode;
    in.Category = GetCat_Building();
    in.CalcType = CalcTypeOfBuilding();
    in.WorksCategory = building ? building->GetCat_Trv() : 0;
    in.PerformanceType = building ? building->GetType_Perf() : 1;
    in.AnnualMeanTe = station->GetAnnualMeanTe();
    in.EnvelopeFactor = envelopeFactor;
    ::ComputeLimitValue(in, Qhli0, dQhli, limit, climateFactor, &RoundDecimals);
}

double TElemZoneHeated::GetMinergieLimit(double limit) const
{
    const TElemBuilding* building = ProjectBuilding();
    if (!building)
        return 0;
    return MinergieLimit(limit, building->CalcType(), building->GetCat_Trv(), GetCat_Building(),
                         building->GetBefore1990() != 0);
}

// ---- Ventilation and infiltration ---------------------------------------------------------------

const TVentilationInputs& TElemZoneHeated::VentilationInputs(bool withAltitude, bool withExteriorArea)
{
    TKeptVentilation& kept =
        m_keptVentilation[static_cast<std::size_t>((withAltitude ? 2 : 0) + (withExteriorArea ? 1 : 0))];
    const TCalculationState now = TCalculationState::Now(*this, ValueSetMode);
    if (kept.Has && !now.FullPass && kept.State == now)
        return kept.Inputs;
    kept.Has = false;
    kept.Inputs = TVentilationInputs();
    ReadVentilationInputs(kept.Inputs, withAltitude, withExteriorArea);
    if (TCalculationState::Now(ValueSetMode) == now) {
        kept.State = now;
        kept.Has = true;
    }
    return kept.Inputs;
}

void TElemZoneHeated::ReadVentilationInputs(TVentilationInputs& in, bool withAltitude,
                                             bool withExteriorArea)
{
    in.ValueSetMode = ValueSetMode;
    in.Category = GetCat_Building();
    in.AirChange = GetAir_Change();
    in.Ventilation = GetVentilation();
    in.AirFlowS = GetAir_Flow_S();
    in.AirFlowE = GetAir_Flow_E();
    in.RecoveryEff = GetRecovery_Eff();
    in.VentOn = GetVent_On();
    in.OccPeople = GetOcc_People();
    in.Shielding = GetShielding();
    in.Tightness = GetTightness();
    in.AirRateDay = GetStdAirRateDay();
    in.AirRateNight = GetStdAirRateNight();
    in.AirRateMin = GetStdAirRateMin();
    in.AirRateMean = GetStdAirRateMean();
    in.SRE0 = GetSRE0();
    in.NetVolume = GetNetVolume();

    const TElemBuilding* building = ProjectBuilding();
    in.CalcType = CalcTypeOfBuilding();
    in.NormFamily = ZoneNormFamily();
    in.WorksCategory = building ? building->GetCat_Trv() : 0;
    in.Luxembourg = building && building->GetbLuxembourg() == 1;
    if (withAltitude && building)
        in.Altitude = building->CalculationAltitude();

    if (const TMeteo* station = BuildingMeteo(this)) {
        in.StationFound = true;
        in.AnnualMeanTe = station->GetAnnualMeanTe();
        for (int m = 1; m <= 12; ++m)
            in.MonthMeanTe[m] = station->Te_Mth[static_cast<std::size_t>(m)];
    }

    // The exterior envelope enters the SIA 380/1 airtightness figures of
    // every zone. The air flow needs them only while mechanical ventilation
    // runs, so the envelope is not walked for the flows of other zones.
    if (InputsReadExteriorArea(in, withExteriorArea))
        in.ExteriorArea = ExteriorEnvelopeArea();

    const TVentilationVariation& variation = VentilationVariation();
    in.VariationActive = variation.Active;
    in.VentilationFactor = variation.Factor;
}

bool TElemZoneHeated::InputsReadExteriorArea(const TVentilationInputs& in, bool withExteriorArea)
{
    return in.NormFamily == nfSIA && (withExteriorArea || MechanicalVentilationRuns(in));
}

double TElemZoneHeated::ExteriorEnvelopeArea()
{
    QList<TElement*> elements;
    CollectDescendants(elements);
    double area = 0;
    for (TElement* e : elements)
        if (auto* envelope = dynamic_cast<TElemEnveloppe*>(e))
            if (envelope->GetAgainst_P() == agExterior)
                area += envelope->GetArea_B();
    return area;
}

bool TElemZoneHeated::VentilationReadsExteriorArea(double& area)
{
    const TVentilationInputs& in = VentilationInputs(true);
    area = in.ExteriorArea;
    return InputsReadExteriorArea(in, false);
}

double TElemZoneHeated::MonthlyAirFlow(int month)
{
    return MonthlyAirRate(VentilationInputs(false), month);
}

double TElemZoneHeated::GetAirFlow(int month)
{
    return AirFlow(VentilationInputs(false), month);
}

double TElemZoneHeated::GetVentilationH(int month)
{
    // Kept, as its inputs are: the month's loss and its balance both ask.
    // With fixed air rates the month plays no part.
    const TVentilationInputs& in = VentilationInputs(true);
    if (FixedAirRate(in))
        return KeptOrWorkedOut(*this, m_keptFixedVentilationH, [&] { return VentilationH(in, month); });
    return KeptOrWorkedOut(*this, m_keptVentilationH, this, month, [&] { return VentilationH(in, month); });
}

double TElemZoneHeated::GetDesignVentilationH(int month)
{
    const TVentilationInputs& in = VentilationInputs(true);
    // With fixed air rates the month plays no part: worked out once for the
    // months of the design power.
    if (FixedAirRate(in))
        return KeptOrWorkedOut(*this, m_keptFixedDesignVentilationH, [&] { return DesignVentilationH(in, month); });
    return DesignVentilationH(in, month);
}

void TElemZoneHeated::GetInfiltrationCoefficients(double& q50, double& n50, double& e, double& f)
{
    const TInfiltrationCoefficients c = InfiltrationCoefficients(VentilationInputs(false, true));
    q50 = c.q50;
    n50 = c.n50;
    e = c.e;
    f = c.f;
}

double TElemZoneHeated::GetInfiltrationFlow()
{
    return InfiltrationFlow(VentilationInputs(false, true));
}

double TElemZoneHeated::MonthlyLoss(int month, TElement*)
{
    if (IsModel())
        return 0;
    const TMeteo* station = RequireBuildingMeteo(this);
    const double te = (month >= 0 && month <= 12) ? station->Te_Mth[static_cast<std::size_t>(month)] : 0;
    return MonthlyVentilationLoss(GetVentilationH(month), GetInternalTemperature(month, false), te,
                                  month);
}

// ---- Intermittent heating ---------------------------------------------------------------------

void TElemZoneHeated::FillIntermittentInputs(TIntermittentInputs& in, int month)
{
    const TMeteo* station = RequireBuildingMeteo(this);
    in.SRE0 = GetSRE0();
    in.InterHeating = GetInterHeating();
    in.IntHics = GetIntHics();
    in.IntOptHeat = GetIntOptHeat() != 0;
    in.IntElectHeat = GetIntElectHeat() == 1;
    in.ThetaE = (month >= 1 && month <= 12) ? station->Te_Mth[static_cast<std::size_t>(month)] : 0;
    in.ThetaI = GetInternalTemperature(month, true);
    in.TeMin = station->Te_min;
    if (Services().IntermittentPower)
        Services().IntermittentPower(*this, in);
}

TIntermittentResult TElemZoneHeated::ComputeIntermittentHeating(int month,
                                                                double reducedTemperature,
                                                                double hours)
{
    TIntermittentInputs in;
    FillIntermittentInputs(in, month);
    return ::ComputeIntermittentHeating(in, reducedTemperature, hours);
}

void TElemZoneHeated::ApplyIntermittentHeating(double& theta, int month, double& basePower)
{
    const double toDay = GetIntToDay();
    if (toDay == 0)
        return;
    const TIntermittentResult day = ComputeIntermittentHeating(month, GetIntTRedDay(), toDay);
    basePower = day.BasePower;
    const double toWE = GetIntToWE();
    double weekendMean = 0;
    if (toWE != 0) {
        const TIntermittentResult weekend = ComputeIntermittentHeating(month, GetIntTRedWE(), toWE);
        basePower = weekend.BasePower;
        weekendMean = weekend.MeanTemperature;
    }
    theta = IntermittentWeeklyMean(theta, toDay, day.MeanTemperature, toWE, weekendMean);
}

// ---- Italian limits of the zone ------------------------------------------------------------------

double TElemZoneHeated::ItalianEPiLimit(double dispersingSurface) const
{
    return ::ItalianEPiLimit(dispersingSurface, GetGrossVolume(), *RequireBuildingMeteo(this));
}

double TElemZoneHeated::ItalianVolumeLossLimit(double dispersingSurface) const
{
    return ::ItalianVolumeLossLimit(dispersingSurface, GetGrossVolume(),
                                    *RequireBuildingMeteo(this));
}

double TElemZoneHeated::ItalianHotWaterEfficiency() const
{
    return ::ItalianHotWaterEfficiency(GetUNIRendProd(), GetUNIRendMedioEau());
}

double TElemZoneHeated::ItalianRenewableHotWater() const
{
    return ::ItalianRenewableHotWater(GetUNIRenewableEau(), GetSRE());
}

double TElemZoneHeated::ItalianHotWaterNeeds() const
{
    return ::ItalianHotWaterNeeds(GetUNIVolumeEau(), GetSRE());
}
