#pragma once
// The solar storage: the water tank of the building's active solar heating
// (a child of the building, at most one). It stands in one zone of the
// building, its location, which is its element link; Against_P follows the
// link (3 while linked, 0 when not). It computes the monthly solar balance of
// the whole system: the yield of every collector of the building, the tank's
// losses to its location, the part of the building's heating demand that
// collectors and tank cover, the energy moved into or out of the tank and the
// tank temperature at the end of the month. It takes no part in the zone
// balances.
//
// Energies are in MJ, temperatures in degrees C. The stored energy is counted
// above T_Min: 0 is a tank at T_Min, Qmax = (T_Max - T_Min) x C one at T_Max,
// with C = Volume_net x 4.18 MJ/K.
#include "envelope/uElemEnveloppe.h"   // TElementNameList
#include "systems/uElemSolarCaptor.h"

// The 11 properties in declaration and file order; all apply under every
// calculation type.
#define TELEMSOLARSTOCK_PROPS(P)                                                \
    P(Against_P, "Against_P", pkInt, "0", 0, ukNone, 0)                         \
    P(Against_S, "Against_S", pkInt, "0", 0, ukNone, 0)                         \
    P(Conductivity, "Conductivity", pkReal, "0.05", 0, ukRelative, 0.1)         \
    P(Conv_Augm, "Conv_Augm", pkReal, "0", 0, ukRelative, 0.1)                  \
    P(Depth, "Depth", pkReal, "0", 0, ukRelative, 0.005)                        \
    P(Recovery_Eff, "Recovery_Eff", pkReal, "0", 0, ukBounded, 0.05)            \
    P(T_Max, "T_Max", pkReal, "60", 0, ukRelative, 0.02)                        \
    P(T_Min, "T_Min", pkReal, "20", 0, ukRelative, 0.02)                        \
    P(Temp_Adj, "Temp_Adj", pkReal, "20", 0, ukNormal, 1)                       \
    P(Thickness, "Thickness", pkReal, "0", 0, ukRelative, 0.05)                 \
    P(Volume_net, "Volume_net", pkReal, "0", 0, ukRelative, 0.015)

// Heat capacity of water [MJ/(m3 K)].
inline constexpr double kWaterHeatCapacity = 4.18;

class TElemSolarStock : public TElemSystem {
    HV_ELEMENT_CLASS(TElemSolarStock, TElemSystem, eltElemSolarStock)
    HV_DECLARE_PROPERTIES(TElemSystem, TELEMSOLARSTOCK_PROPS)

public:
    TELEMSOLARSTOCK_PROPS(HV_SOLAR_ACCESSORS_)

    // ---- Location ----
    // Keeps Against_P and Against_S in step with the link (zone or nullptr)
    // and refreshes the zone's editor, then its own.
    virtual void LocationChanged(TElement* zone);
    // The zones that may hold the tank: the list cleared, then (name, zone) of
    // every active zone child of the building, in child order.
    void GetZoneList(TElementNameList& list) const;

    // ---- Derived values ----
    // Outer diameter of the insulated tank [m]; 0 without a height.
    double GetOuterDiameter() const;
    // Tank radius [m]; 0 without a height.
    double GetRadius() const;

    // One month of the solar balance (month 1..12, mode 1 optimal or 2
    // probable: the collectors run 5 or 15 K above the tank). stored: energy in the tank at the start of the month, on
    // return at its end; demand: the heating demand of the month that the
    // solar system is to cover. Callers run the months in order and pass the
    // stored energy on. A collector without collector type yields nothing; a
    // tank without location zone loses nothing (both are reported by the
    // checks). EMissingStation when the climate library does not hold the
    // building's station; EConvertError for a month or mode out of range.
    void ComputeMonthlyBalance(int month, int mode, double& stored, double& losses,
                               double& storageChange, double& collectorYield,
                               double& tankTemperature, double demand, double& solarUsed);

    // T_Min, T_Max, Volume_net and the area of every active collector of the
    // building.
    void GetSummary(double& tMin, double& tMax, double& volume, double& collectorArea) const;

    // ---- Overrides of the element interface ----
    // "against" (old adjacency token), "elem_adj" and "zone_adj" (the location
    // name, resolved once the tree is read).
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    // A zone that GetZoneList offers.
    bool CanLinkTo(const TElement* element) const override;
    // "elem_adj" = the location's name, while linked.
    void WriteHeader(const QString& indent, TBlockWriter& file) override;
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void AfterLoadTree(const TLoadContext& context) override;
    void AfterLoadTrash(const TLoadContext& context) override;
    bool AcceptsLinkToRestore(const TElement* element) const override;
    // The base resolves the name through SetLink, which moves the location.
    TElement* SetLinkByName(const QString& name) override;
    TElement* SetLink(TElement* element) override;
    // As the location zone answers; false without one.
    bool BelongsToZone(const TElement* zone) const override;
    // UA of the tank [W/K], computed on every call.
    double HeatTransferCoefficient() override;

protected:
    TElemSolarStock() = default;

private:
    // The building whose zones and collectors the storage works with: its own
    // tree's, the open project's for a model.
    TElement* BuildingElement() const;
    // Temperature of the location zone in month x; false without a zone.
    bool LocationTemperature(int month, double& t);
};
