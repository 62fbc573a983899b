#pragma once
// The window collector: a double window (an inner and an outer window with an
// air gap) in which a blind absorbs solar radiation and an air flow carries
// the collected heat to the zone. It refers to two glazings of the glazing
// library, each window with its own frame and edge thermal bridge. Besides
// the transmission of the double window it gives the zone a solar gain that
// adds the collected heat while the radiation is above a threshold intensity.
// It writes no SBEM object (the kind is not offered under SBEM).
#include "uElemItemWindow.h"

// The 26 properties in declaration and file order (every calculation type).
#define TELEMITEMWINCOLL_PROPS(P)                                               \
    P(Absorption, "Absorption", pkReal, "0.8", 0, ukBounded, 0.05)              \
    P(Air_Flow_E, "Air_Flow_E", pkReal, "0", 0, ukRelative, 0.1)                \
    P(Crtn_Fraction, "Crtn_Fraction", pkReal, "0", 0, ukBounded, 0.02)          \
    P(Frm_Fraction, "Frm_Fraction", pkReal, "0.3", 0, ukBounded, 0.05)          \
    P(Frm_Fraction2, "Frm_Fraction2", pkReal, "0.3", 0, ukBounded, 0.05)        \
    P(Frm_U_Value, "Frm_U_Value", pkReal, "1.9", 0, ukRelative, 0.1)            \
    P(Frm_U_Value2, "Frm_U_Value2", pkReal, "1.9", 0, ukRelative, 0.1)          \
    P(Length, "Length", pkReal, "0", 0, ukRelative, 0.05)                       \
    P(Length2, "Length2", pkReal, "0", 0, ukRelative, 0.05)                     \
    P(Shading, "Shading", pkInt, "1", 0, ukNone, 0)                             \
    P(shd_DeltaH, "shd_DeltaH", pkReal, "0", 0, ukNone, 0)                      \
    P(Shd_DeltaLFin, "Shd_DeltaLFin", pkReal, "0", 0, ukNone, 0)                \
    P(Shd_DeltaRFin, "Shd_DeltaRFin", pkReal, "0", 0, ukNone, 0)                \
    P(Shd_Factor, "Shd_Factor", pkReal, "0.2", 0, ukBounded, 0.05)              \
    P(Shd_Factor_Max, "Shd_Factor_Max", pkReal, "0", 0, ukBounded, 0.05)        \
    P(Shd_Factor_Min, "Shd_Factor_Min", pkReal, "0", 0, ukBounded, 0.05)        \
    P(Shd_horizonAngle, "Shd_horizonAngle", pkReal, "0", 0, ukNone, 0)          \
    P(Shd_LFinLength, "Shd_LFinLength", pkReal, "0", 0, ukNone, 0)              \
    P(Shd_OverhangLength, "Shd_OverhangLength", pkReal, "0", 0, ukNone, 0)      \
    P(Shd_RFinLength, "Shd_RFinLength", pkReal, "0", 0, ukNone, 0)              \
    P(Shd_WinHeight, "Shd_WinHeight", pkReal, "0", 0, ukNone, 0)                \
    P(Shd_WinWidth, "Shd_WinWidth", pkReal, "0", 0, ukNone, 0)                  \
    P(Threshold, "Threshold", pkReal, "300", 0, ukRelative, 0.1)                \
    P(U_Value_Lin, "U_Value_Lin", pkReal, "0", 0, ukRelative, 0.1)              \
    P(U_Value_Lin2, "U_Value_Lin2", pkReal, "0", 0, ukRelative, 0.1)            \
    P(U_Value_2, "U_Value_2", pkReal, "0", 0, ukRelative, 0.1)

class TElemItemWinColl : public TElemItem {
    HV_ELEMENT_CLASS(TElemItemWinColl, TElemItem, eltElemItemWinColl)
    HV_DECLARE_PROPERTIES(TElemItem, TELEMITEMWINCOLL_PROPS)

public:
    // ---- Accessors ----
    TELEMITEMWINCOLL_PROPS(HV_ITEM_ACCESSORS_)

    // ---- Glazings: inner (Glazing) and outer (Glazing2) window ----
    void SetGlazing(TGlazing* glazing, bool inherit, bool setModified, bool notify);
    void SetGlazing2(TGlazing* glazing, bool inherit, bool setModified, bool notify);
    TGlazing* GetGlazing() const;
    TGlazing* GetGlazing2() const;
    bool GlazingInherited() const { return m_glazingInherited; }
    bool Glazing2Inherited() const { return m_glazing2Inherited; }
    double GetGlazingGg() const;        // Gg of the inner glazing; 0 without it
    // Effective g of the inner and the outer glazing (by norm family).
    double GetGlazingG() const;
    double GetGlazing2G() const;

    // ---- Shading and gains ----
    double ComputeGeometricShading() const;
    double GetMeanShadingFactor();
    // Gain for the radiation of a design day, with the temperatures and the
    // shaded fraction of January.
    double GetDesignSolarGain(double north, double east, double west, double south,
                              double horizontal);

    // ---- Overrides of the element interface ----
    void InitData(bool inherit) override;
    void InitInstance(TElement* parent) override;
    // "glz_type" (inner) and "glz_type2" (outer), as the window's "glz_type".
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    void WriteHeader(const QString& indent, TBlockWriter& file) override;
    void CopyPropertiesTo(TElement* destination) const override;
    // Both effective glazings become the destination's own.
    void CopyDataTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    // The gap's transfer counts only with a threshold below full radiation.
    bool CalculationReads(int index, int calcType) const override;
    void CollectGlazingNames(QStringList& list, bool activeOnly) override;
    double HeatTransferCoefficient() override;      // [W/K], not cached
    double HPerArea() override;
    double ReductionFactor(int month) override;
    double MonthlyLoss(int month, TElement* zone) override;     // [MJ]
    double MonthlySolarGain(int month) override;                // [MJ]
    double MonthlyTransparentGain(int month) override;          // [MJ]
    double ShadingLoss(int month) override;
    QString SIACode() override;
    double ItemU() override;                        // [W/(m2 K)]

protected:
    TElemItemWinColl() = default;

private:
    // The gain for a radiation on the collector's plane, with the
    // temperatures and the shaded fraction of the month.
    double GainForRadiation(int month, double radiation);

    TGlazing* m_glazing = nullptr;      // owned by the glazing library
    TGlazing* m_glazing2 = nullptr;
    bool m_glazingInherited = false;
    bool m_glazing2Inherited = false;
};
