#pragma once
// Base classes of the items set into envelope surfaces and of the energy
// systems of the building.
#include "uElement.h"

// What an item asks of the envelope surface that holds it (the envelope class
// implements it).
class IEnvelopeSurface {
public:
    virtual ~IEnvelopeSurface() = default;
    virtual double GetAbsoluteOrientation() const = 0;   // degrees, building rotation added
    virtual double GetIncline() const = 0;
    virtual int GetAgainst_P() const = 0;
    virtual double GetDepth() const = 0;
};

#define TELEMITEM_PROPS(P) \
    P(Area_B, "Area_B", pkReal, "0", 0, ukRelative, 0.01)

class TElemItem : public TElement {
    HV_ELEMENT_CLASS(TElemItem, TElement, eltElemItem)
    HV_DECLARE_PROPERTIES(TElement, TELEMITEM_PROPS)
public:
    double GetArea_B() const { return GetFloat(piArea_B, 0); }
    void SetArea_B(const Variant& value, bool inherit, bool setModified, bool notify)
    { SetValue(piArea_B, value, inherit, setModified, notify); }

    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    void CopyPropertiesTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int SurfaceKind() const override;
    bool CanContain(const TElementClass* cls) const override;

    virtual double ItemU();
    virtual double ItemArea();
    virtual double ParentOrientation() const;
    virtual double ParentIncline() const;
    virtual int ParentAgainst() const;
    virtual int ParentFloorAgainst() const;
    virtual int ParentAgainstForGains() const;
    virtual double ParentDepth() const;

protected:
    TElemItem() = default;
    const IEnvelopeSurface* ParentSurface() const;
};

class TElemSystem : public TElement {
    HV_ELEMENT_CLASS(TElemSystem, TElement, eltElemSystem)
public:
    QString DefaultName() const override;
protected:
    TElemSystem() = default;
};
