#pragma once
// The zone base: abstract parent of the heated zone and of the unheated zone
// kinds. It holds the occupancy and ventilation properties that every zone
// shares, the air-change values of old project files, and the operations
// through which the balance, the envelope surfaces and the reports ask a zone
// for its adjacency code, ventilation coefficient, internal gains and the mean
// characteristics of its windows.
//
// Subclasses give the shared properties their own defaults by building their
// property table on TElemZone::TableWithDefaults (see
// HV_DEFINE_ZONE_PROPERTIES below); the cells keep their indices (piAir_Change
// ... piVentilation) and the zone base's accessors.
#include "uElement.h"

#include <cstddef>

class TElemBuilding;

// The shared properties, in declaration and file order. All apply under every
// calculation type; defaults 0 in the zone base.
#define TELEMZONE_PROPS(P)                                                     \
    P(Air_Change, "Air_Change", pkInt, "0", 0, ukNone, 0)                      \
    P(Air_Flow_E, "Air_Flow_E", pkReal, "0", 0, ukRelative, 0.1)               \
    P(Air_Flow_S, "Air_Flow_S", pkReal, "0", 0, ukRelative, 0.1)               \
    P(Capa_Th, "Capa_Th", pkReal, "0", 0, ukRelative, 0.25)                    \
    P(El_Cons, "El_Cons", pkReal, "0", 0, ukRelative, 0.1)                     \
    P(Int_Temp, "Int_Temp", pkReal, "0", 0, ukNormal, 1)                       \
    P(Occ_People, "Occ_People", pkReal, "0", 0, ukRelative, 0.25)              \
    P(People, "People", pkReal, "0", 0, ukRelative, 0.1)                       \
    P(Recovery_Eff, "Recovery_Eff", pkReal, "0", 0, ukBounded, 0.05)           \
    P(SAir_Change_Day, "SAir_Change_Day", pkReal, "0", 0, ukRelative, 0.5)     \
    P(SAir_Change_Mean, "SAir_Change_Mean", pkReal, "0", 0, ukRelative, 0.5)   \
    P(SAir_Change_Min, "SAir_Change_Min", pkReal, "0", 0, ukRelative, 0.5)     \
    P(SAir_Change_Night, "SAir_Change_Night", pkReal, "0", 0, ukRelative, 0.5) \
    P(Shielding, "Shielding", pkReal, "0", 0, ukNone, 0)                       \
    P(Tightness, "Tightness", pkReal, "0", 0, ukNone, 0)                       \
    P(Vent_On, "Vent_On", pkReal, "0", 0, ukRelative, 0.25)                    \
    P(Ventilation, "Ventilation", pkInt, "0", 0, ukNone, 0)

// Another default for one shared property (a key of TELEMZONE_PROPS).
struct TZoneDefault {
    const char* Key;
    const char* DefaultText;
};

// What the zone reads of a window among its descendants (the window classes
// implement it). The zone recognises a window by its class (the window kind or
// a class derived from it) and reads these values through this interface.
class IZoneWindow {
public:
    virtual ~IZoneWindow() = default;
    // Area of one window times the number of identical windows [m2].
    virtual double GetOpeningArea() const = 0;
    virtual double GetG() const = 0;
    virtual double FrameFraction() const = 0;
    virtual double CurtainFraction() const = 0;
};

class TElemZone : public TElement {
    HV_ELEMENT_CLASS(TElemZone, TElement, eltElemZone)
    HV_DECLARE_PROPERTIES(TElement, TELEMZONE_PROPS)

public:
    // ---- Accessors (fallback 0 for a null or unconvertible value) ----
    int GetAir_Change() const { return GetInt(piAir_Change, 0); }
    double GetAir_Flow_E() const { return GetFloat(piAir_Flow_E, 0); }
    double GetAir_Flow_S() const { return GetFloat(piAir_Flow_S, 0); }
    double GetCapa_Th() const { return GetFloat(piCapa_Th, 0); }
    double GetEl_Cons() const { return GetFloat(piEl_Cons, 0); }
    double GetInt_Temp() const { return GetFloat(piInt_Temp, 0); }
    double GetOcc_People() const { return GetFloat(piOcc_People, 0); }
    double GetPeople() const { return GetFloat(piPeople, 0); }
    double GetRecovery_Eff() const { return GetFloat(piRecovery_Eff, 0); }
    double GetSAir_Change_Day() const { return GetFloat(piSAir_Change_Day, 0); }
    double GetSAir_Change_Mean() const { return GetFloat(piSAir_Change_Mean, 0); }
    double GetSAir_Change_Min() const { return GetFloat(piSAir_Change_Min, 0); }
    double GetSAir_Change_Night() const { return GetFloat(piSAir_Change_Night, 0); }
    double GetShielding() const { return GetFloat(piShielding, 0); }
    double GetTightness() const { return GetFloat(piTightness, 0); }
    double GetVent_On() const { return GetFloat(piVent_On, 0); }
    int GetVentilation() const { return GetInt(piVentilation, 0); }

#define HV_ZONE_SETTER_(ident, key, kind, def, norms, unc, spread)                      \
    void Set##ident(const Variant& value, bool inherit, bool setModified, bool notify) \
    { SetValue(pi##ident, value, inherit, setModified, notify); }
    TELEMZONE_PROPS(HV_ZONE_SETTER_)
#undef HV_ZONE_SETTER_

    // ---- Air changes per hour of old project files (0 until read) ----
    double LegacyAirChangeDay() const { return m_legacyAirChangeDay; }
    double LegacyAirChangeMin() const { return m_legacyAirChangeMin; }
    double LegacyAirChangeMean() const { return m_legacyAirChangeMean; }
    double LegacyAirChangeNight() const { return m_legacyAirChangeNight; }

    // ---- Overrides of the element interface ----
    void InitData(bool inherit) override;
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    // The shared properties as own values of the destination (a zone).
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    // Every open element editor updates its dependent controls.
    void AfterInsert(bool isNew) override;
    void AfterTrash() override;
    void AfterRestore() override;
    // "OccPeople": exactly one of People and Occ_People is 0. Subclasses whose
    // check replaces it call TElement::Check instead.
    int Check(int calcType, QStringList* errors) override;
    int CountZoneElements(const QList<TElement*>& zones) const override;
    // Walls, roofs and floors (classes derived from the envelope base, not
    // the base itself), under every calculation type.
    bool CanContain(const TElementClass* cls) const override;
    double MonthlyAirFlow(int month) override;
    double MonthlyLoss(int month, TElement* zone) override;
    // The zone's internal gains: electricity + people [MJ].
    double MonthlySolarGain(int month) override;

    // ---- Zone operations ----
    // Code that an envelope surface of another zone linked to this zone
    // reports (1 in the base).
    virtual int GetAdjacencyCode();
    virtual double GetVentilationH(int month);       // [W/K]
    virtual double GetPeopleGains(int month);        // [MJ]
    virtual double GetElectricGains(int month);      // [MJ]
    // Opening-area weighted means over the zone's windows (also those of
    // surfaces of other zones linked to it), leaving out the windows of the
    // given surface; 0 when there are none.
    virtual double GetMeanWindowG(const TElement* surface);
    virtual double GetMeanWindowShading(const TElement* surface, int month);
    virtual double GetMeanWindowFrameFraction(const TElement* surface);
    virtual double GetMeanWindowCurtainFraction(const TElement* surface);

    // ---- Elements of other zones linked to this one ----
    // The envelope surfaces outside the zone whose link points to the zone or
    // to an element inside it, in tree order of the targets.
    QList<TElement*> SurfacesLinkedFromOtherZones() const;
    // The element's name followed by its zone's in parentheses ("Sol
    // (Logement)"); the name alone for a zone or an element outside any zone.
    static QString NameWithZone(const TElement* element);

    // ---- Building ----
    // The building of the project open in the core services, else the root
    // of this element's tree when it is a building; nullptr without either.
    TElemBuilding* ProjectBuilding() const;

    // ---- Tables of subclasses ----
    // The zone base's table with other defaults for the listed keys (kinds,
    // norm sets and uncertainty unchanged). The table lives for the run; call
    // it once per class (HV_DEFINE_ZONE_PROPERTIES does).
    static const TPropertyTable& TableWithDefaults(const TZoneDefault* defaults, std::size_t count);

    // True when the class is cls or derives from the class of that kind
    // (found through the class chain, so it needs no registration).
    static bool ClassIsOfKind(const TElementClass* cls, TElementType kind);

protected:
    TElemZone() = default;

    // The "OccPeople" check alone.
    void CheckOccupancy(bool& anyFailed, QStringList* errors) const;

private:
    enum class TWindowValue { G, Shading, Frame, Curtain };
    double MeanWindowValue(const TElement* surface, TWindowValue what, int month);

    double m_legacyAirChangeDay = 0;
    double m_legacyAirChangeMin = 0;
    double m_legacyAirChangeMean = 0;
    double m_legacyAirChangeNight = 0;
};

// Defines Class::StaticProperties for a class derived from TElemZone whose
// shared properties take the defaults of the TZoneDefault array Defaults and
// whose own properties follow from LIST (declared with
// HV_DECLARE_PROPERTIES(ParentClass, LIST) in the class body):
//   static const TZoneDefault kDefaults[] = {{"Air_Change", "1"}, ...};
//   HV_DEFINE_ZONE_PROPERTIES(TElemZoneOther, kDefaults, TELEMZONEOTHER_PROPS)
#define HV_DEFINE_ZONE_PROPERTIES(Class, Defaults, LIST)                              \
    const TPropertyTable& Class::StaticProperties()                                    \
    {                                                                                  \
        static const TPropertyDef defs[] = {LIST(HV_PROP_DEF_ENTRY_)};                 \
        static const TPropertyTable table(                                             \
            &TElemZone::TableWithDefaults(Defaults, sizeof(Defaults) / sizeof(Defaults[0])), \
            defs, sizeof(defs) / sizeof(defs[0]));                                     \
        return table;                                                                  \
    }
