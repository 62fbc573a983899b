#pragma once
// The three envelope kinds: roofs and ceilings, walls, floors. They add to the
// envelope base the kind identity, the items each may hold, the direction of
// the heat flow, the SIA 380/1 element code, the checks, the U in use (with
// the what-if variation), the cached H and the monthly reduction factor b,
// with both ground methods (the SIA 380/1 table and the EN ISO 13370
// formulas).
#include "uElemEnveloppe.h"

// What the three kinds share; not a kind of its own (no element type).
#define HV_ENVELOPE_KIND_COMMON_                                              \
public:                                                                       \
    bool AllowsChildType(int calcType, TElementType kind) const override;     \
    QString DefaultName() const override;                                     \
    int Check(int calcType, QStringList* errors) override;                    \
    int SurfaceKind() const override;                                         \
    double HeatTransferCoefficient() override;                                \
    double HPerArea() override;                                               \
    double ReductionFactor(int month) override;                               \
    bool ReductionFactorSameEveryMonth() override;                            \
    double UsedU() override;                                                  \
    QString SIACode() override;

// Roof or ceiling: heat flow upwards; a ceiling is a floor for the zone above.
class TElemEnvRoof : public TElemEnveloppe {
    HV_ELEMENT_CLASS(TElemEnvRoof, TElemEnveloppe, eltElemEnvRoof)
    HV_ENVELOPE_KIND_COMMON_
    double MonthlyRoofLoss(int month, TElement* zone) override;
    double MonthlyFloorLoss(int month, TElement* zone) override;
protected:
    TElemEnvRoof() = default;
};

// Wall (facade): vertical by default, heat flow horizontal.
class TElemEnvWalls : public TElemEnveloppe {
    HV_ELEMENT_CLASS(TElemEnvWalls, TElemEnveloppe, eltElemEnvWalls)
    HV_ENVELOPE_KIND_COMMON_
    void InitProperties(bool inherit) override;
    double MonthlyWallLoss(int month, TElement* zone) override;
    // Mean U of the wall with its items [W/(m2 K)].
    double GetMeanU() { return MeanUWithItems(); }
protected:
    TElemEnvWalls() = default;
private:
    // b against the ground (no month in it).
    double GroundFactor();
};

// Floor: heat flow downwards; a floor is a roof for the zone below.
class TElemEnvFloor : public TElemEnveloppe {
    HV_ELEMENT_CLASS(TElemEnvFloor, TElemEnveloppe, eltElemEnvFloor)
    HV_ENVELOPE_KIND_COMMON_
    double MonthlyRoofLoss(int month, TElement* zone) override;
    double MonthlyFloorLoss(int month, TElement* zone) override;
    // Mean U of the floor with its items [W/(m2 K)].
    double GetMeanU() { return MeanUWithItems(); }
protected:
    TElemEnvFloor() = default;
private:
    // b against the ground (no month in it).
    double GroundFactor();
};

#undef HV_ENVELOPE_KIND_COMMON_
