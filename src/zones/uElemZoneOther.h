#pragma once
// The unheated zones: an attic, a sunspace, an unheated room, the air space of
// a double-skin facade and a cellar. Each is a child of the building with its
// own envelope surfaces; the surfaces of heated zones that border it are
// linked to it. An unheated zone answers the temperature of its space in a
// month (from its heat balance) and the reduction factor b of a surface that
// separates a heated zone from it.
//
// TElemZoneOther is the abstract base; the five kinds differ in their kind,
// name, adjacency code and in the altitude at which the air heat capacity of
// their ventilation is taken.
#include "uElemZone.h"

#define TELEMZONEOTHER_PROPS(P)                                     \
    P(Area_B, "Area_B", pkReal, "0", 0, ukRelative, 0.01)           \
    P(Area_E, "Area_E", pkReal, "0", 0, ukNone, 0)                  \
    P(Volume_net, "Volume_net", pkReal, "0", 0, ukRelative, 0.015)

class TElemZoneOther : public TElemZone {
    HV_ELEMENT_CLASS(TElemZoneOther, TElemZone, eltElemZoneOther)
    HV_DECLARE_PROPERTIES(TElemZone, TELEMZONEOTHER_PROPS)

public:
    // Gross floor area [m2] and net volume [m3]. (Area_E, a second area of
    // older projects, is only read, kept and written.)
    double GetArea_B() const { return GetFloat(piArea_B, 0); }
    void SetArea_B(const Variant& value, bool inherit, bool setModified, bool notify)
    { SetValue(piArea_B, value, inherit, setModified, notify); }
    double GetVolume_net() const { return GetFloat(piVolume_net, 0); }
    void SetVolume_net(const Variant& value, bool inherit, bool setModified, bool notify)
    { SetValue(piVolume_net, value, inherit, setModified, notify); }

    // ---- Overrides of the element interface ----
    // "area" (older files) fills Area_E, "g_area" fills Area_B.
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    // The zone base's, then Area_B and Volume_net (not Area_E).
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    // Under SBEM "UnknownElementForNorm"; otherwise a positive floor area and
    // net volume. The kinds keep the SBEM message and, under the other types,
    // CheckDescribed.
    int Check(int calcType, QStringList* errors) override;
    // Air changes per hour of older files become rates per m2; then the children.
    void AfterLoadTree(const TLoadContext& context) override;
    // The zone has an active child that is neither this zone nor inside it.
    bool BelongsToZone(const TElement* zone) const override;
    // The outdoor-air rate q(month) [m3/(h m2)].
    double MonthlyAirFlow(int month) override;
    double GetVentilationH(int month) override;      // [W/K]
    double GetPeopleGains(int month) override;       // [MJ]
    double GetElectricGains(int month) override;     // [MJ]

    // Reduction factor b of a surface between a heated zone and this space:
    // Hue / (Hiu + Hue), Hue = ventilation + H x b of the zone's own surfaces,
    // Hiu = H of the heated zones' surfaces linked to it; 0 when both are 0.
    // The asking surface is not used.
    virtual double GetReductionFactor(TElement* surface, int month);

    // Temperature of the space in the month [°C] from its heat balance; 0
    // when it exchanges no heat. EMissingStation without the building's
    // station. Asked again while it is being computed (an item's mobile
    // shading that depends on it, asked for the item's own gain), it answers
    // the balance without the solar gains of the zone's windows, window
    // collectors and transparent-insulation walls.
    double GetTemperature(int month);

protected:
    TElemZoneOther() = default;

    // q(month) [m3/(h m2)]: fixed day and night rates weighted by the hours of
    // use when Air_Change is 1, else the monthly varying rate.
    double OutdoorAirRate(int month) const;
    // max(min, mean - (Te,year - Te(month)) / 28); 0 when the mean is not
    // above 0.00005 or the building's station is not in the climate library.
    double MonthlyVaryingRate(int month) const;
    // The ventilation coefficient with the air heat capacity at that altitude.
    double VentilationH(int month, double altitude) const;
    // The building's Altitude property, or its calculation altitude (the
    // Altitude property when the station is missing).
    double BuildingAltitude() const;
    double CalculationAltitude() const;
    // The SBEM check of the kinds.
    int CheckNorm(int calcType, QStringList* errors) const;
    // The check of the kinds under the other types: a zone that surfaces of
    // other zones are linked to gives them their reduction factor, so it
    // needs an envelope element of its own, a floor area and a net volume;
    // each that is missing is named, then the surfaces linked to it. A zone
    // nothing is linked to passes.
    int CheckDescribed(QStringList* errors) const;

private:
    bool m_computingTemperature = false;
};

// The five kinds.
#define HV_ZONE_OTHER_KIND_(Class, Type)                                        \
    class Class : public TElemZoneOther {                                       \
        HV_ELEMENT_CLASS(Class, TElemZoneOther, Type)                           \
    public:                                                                     \
        QString DefaultName() const override;                                   \
        int Check(int calcType, QStringList* errors) override;                  \
        int GetAdjacencyCode() override;                                        \
        double GetVentilationH(int month) override;                             \
        double MonthlyAirFlow(int month) override;                              \
    protected:                                                                  \
        Class() = default;                                                      \
    };

HV_ZONE_OTHER_KIND_(TElemZoneRoof, eltElemZoneRoof)          // "ZCOMBLE", code 83
HV_ZONE_OTHER_KIND_(TElemZoneSerre, eltElemZoneSerre)        // "ZSERRE", code 81
HV_ZONE_OTHER_KIND_(TElemZoneNotHeated, eltElemZoneNotHeated) // "ZNONCH", code 83
HV_ZONE_OTHER_KIND_(TElemZoneDblSkin, eltElemZoneDblSkin)    // "ZDBLP", code 82
HV_ZONE_OTHER_KIND_(TElemZoneBassment, eltElemZoneBassment)  // "ZCAVE", code 83

#undef HV_ZONE_OTHER_KIND_
