#pragma once
// The solar collector: a field of thermal solar collectors of the building
// (a child of the building, without children). It gives the solar storage's
// balance its area, frame fraction, orientation, tilt, monthly shaded fraction
// and collector type; the type is an entry of the glazing library whose Gg and
// U are the slope a and the intercept b of the collector efficiency curve.
// Under the SBEM method it serves one hot-water generator (SBEMSESDHW) and is
// written as an SES object.
#include "uElemBuilding.h"
#include "uElemItem.h"

class TGlazing;

// The 19 properties in declaration and file order. SBEMSESDHW applies under
// the SBEM calculation type only (bit 6).
#define TELEMSOLARCAPTOR_PROPS(P)                                                  \
    P(Area_B, "Area_B", pkReal, "0", 0, ukRelative, 0.01)                          \
    P(Frm_Fraction, "Frm_Fraction", pkReal, "0.3", 0, ukBounded, 0.05)             \
    P(Incline, "Incline", pkReal, "45", 0, ukNormal, 0.1)                          \
    P(Multiplier, "Multiplier", pkInt, "1", 0, ukNone, 0)                          \
    P(Orientation, "Orientation", pkReal, "180", 0, ukNormal, 5)                   \
    P(SBEMSESDHW, "SBEMSESDHW", pkText, "", 64, ukNone, 0)                         \
    P(Shading, "Shading", pkInt, "1", 0, ukNone, 0)                                \
    P(shd_DeltaH, "shd_DeltaH", pkReal, "0", 0, ukNone, 0)                         \
    P(Shd_DeltaLFin, "Shd_DeltaLFin", pkReal, "0", 0, ukNone, 0)                   \
    P(Shd_DeltaRFin, "Shd_DeltaRFin", pkReal, "0", 0, ukNone, 0)                   \
    P(Shd_Factor, "Shd_Factor", pkReal, "0.2", 0, ukBounded, 0.05)                 \
    P(Shd_Factor_Max, "Shd_Factor_Max", pkReal, "0", 0, ukBounded, 0.05)           \
    P(Shd_Factor_Min, "Shd_Factor_Min", pkReal, "0", 0, ukBounded, 0.05)           \
    P(Shd_horizonAngle, "Shd_horizonAngle", pkReal, "0", 0, ukNone, 0)             \
    P(Shd_LFinLength, "Shd_LFinLength", pkReal, "0", 0, ukNone, 0)                 \
    P(Shd_OverhangLength, "Shd_OverhangLength", pkReal, "0", 0, ukNone, 0)         \
    P(Shd_RFinLength, "Shd_RFinLength", pkReal, "0", 0, ukNone, 0)                 \
    P(Shd_WinHeight, "Shd_WinHeight", pkReal, "0", 0, ukNone, 0)                   \
    P(Shd_WinWidth, "Shd_WinWidth", pkReal, "0", 0, ukNone, 0)

// Getter (declared default as fallback) and setter of one property of a
// solar system element; the getter's type follows the kind.
template <TPropertyKind K> struct TSystemValueOf {
    using Type = double;
    static double Get(const TElement& e, int i) { return e.GetFloat(i, e.PropertyInfo(i).Default.toReal()); }
};
template <> struct TSystemValueOf<pkInt> {
    using Type = int;
    static int Get(const TElement& e, int i) { return e.GetInt(i, e.PropertyInfo(i).Default.toInt()); }
};
template <> struct TSystemValueOf<pkText> {
    using Type = QString;
    static QString Get(const TElement& e, int i) { return e.GetText(i, e.PropertyInfo(i).Default.toText()); }
};
#define HV_SOLAR_ACCESSORS_(ident, key, kind, def, norms, unc, spread)                   \
    TSystemValueOf<kind>::Type Get##ident() const { return TSystemValueOf<kind>::Get(*this, pi##ident); } \
    void Set##ident(const Variant& value, bool inherit, bool setModified, bool notify)   \
    { SetValue(pi##ident, value, inherit, setModified, notify); }

class TElemSolarCaptor : public TElemSystem, public ILinkedDHW {
    HV_ELEMENT_CLASS(TElemSolarCaptor, TElemSystem, eltElemSolarCaptor)
    HV_DECLARE_PROPERTIES(TElemSystem, TELEMSOLARCAPTOR_PROPS)

public:
    TELEMSOLARCAPTOR_PROPS(HV_SOLAR_ACCESSORS_)

    // ---- Collector type (an entry of the glazing library, not owned) ----
    // The own type, or the model's own type while inherited (nullptr without
    // a model: one level only, never the model's model).
    TGlazing* GetCollectorType() const;
    // inherit: the type becomes the model's (the given one is ignored).
    void SetCollectorType(TGlazing* glazing, bool inherit, bool setModified, bool notify);
    bool CollectorTypeInherited() const { return m_typeInherited; }

    // The element among the building's active children whose guid is
    // SBEMSESDHW (any class); nullptr when none.
    TElement* GetDHWSystem() const override;

    // Shaded fraction from horizon, overhang and fins, rounded to 3 decimals.
    double ComputeGeometricShading() const;

    // ---- Overrides of the element interface ----
    void InitData(bool inherit) override;
    void InitInstance(TElement* parent) override;
    // "area" (into Area_B) and "glz_type": "." inherited, else a library entry
    // by identifier or name, else the library's stand-in entry, else none.
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    // "glz_type": "." while inherited, else the type's identifier, nothing
    // without a type.
    void WriteHeader(const QString& indent, TBlockWriter& file) override;
    void CopyPropertiesTo(TElement* destination) const override;
    // The effective type becomes the destination's own.
    void CopyDataTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void CollectGlazingNames(QStringList& list, bool activeOnly) override;
    // As the first storage among the building's active children answers.
    bool BelongsToZone(const TElement* zone) const override;
    // The SES object; goOn unchanged.
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    void ReadSBEMProperty(const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader) override;
    // Shaded fraction 0..1 of the month by the shading mode; 0 for a model.
    // EMissingStation when the mode needs the station and the climate library
    // does not hold it.
    double ShadingLoss(int month) override;

protected:
    TElemSolarCaptor() = default;

private:
    TGlazing* m_type = nullptr;         // owned by the glazing library
    bool m_typeInherited = false;
};
