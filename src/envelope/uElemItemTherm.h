#pragma once
// Thermal bridges set into a wall, roof or floor: a linear bridge (length and
// linear transmittance psi) and a group of identical point bridges (count and
// point transmittance chi). They add their own H to the zone balance with the
// temperatures and the reduction factor of their surface, and each writes one
// SBEM bridge object.
#include "uElemItem.h"
#include "zones/uKeptFigures.h"

#define TELEMITEMTHERMLIN_PROPS(P)                                          \
    P(Length, "Length", pkReal, "0", 0, ukRelative, 0.05)                   \
    P(Type_ThermalBriges, "Type_ThermalBriges", pkInt, "1", 0, ukNone, 0)   \
    P(U_Value_Lin, "U_Value_Lin", pkReal, "0", 0, ukRelative, 0.1)

#define TELEMITEMTHERMPT_PROPS(P)                                           \
    P(NbThermalPtBriges, "NbThermalPtBriges", pkInt, "0", 0, ukNone, 0)     \
    P(U_Value_Pt, "U_Value_Pt", pkReal, "0", 0, ukRelative, 0.1)

// What both bridge kinds share: the loss through the parent surface.
class TElemItemThermBridge : public TElemItem {
public:
    void CopyPropertiesTo(TElement* destination) const override;
    // The loss when the parent is a roof or a floor (seen from either side,
    // like the surface itself), else 0.
    double MonthlyRoofLoss(int month, TElement* zone) override;
    double MonthlyWallLoss(int month, TElement* zone) override;
    double MonthlyFloorLoss(int month, TElement* zone) override;
    // The parent surface's b; 0 for a model or without a surface.
    double ReductionFactor(int month) override;
    // (Ti - Te) x days x H x b x 0.0864 [MJ] with the parent surface's
    // temperatures; no radiative term.
    double MonthlyLoss(int month, TElement* zone) override;
    double MonthlySolarGain(int month) override;

protected:
    TElemItemThermBridge() = default;
    // The bridge check: a positive size and a transmittance that is neither
    // 0 nor below -0.5.
    int CheckBridge(int calcType, const QString& sizeKey, double size, const QString& transmittanceKey,
                    double transmittance, QStringList* errors) const;
    // One WALL-TM-BRIDGE object.
    void WriteBridgeObject(TSBEMDataWriterCustom& writer, double psi, double length);
    // H, asked every month, kept while nothing changes.
    TKeptFigure m_keptH;

private:
    double MonthlyLossOfTree(int month, TElement* zone);
    // The balance asks twice a month: for the losses and for their split.
    TKeptMonthly m_keptLoss;
};

class TElemItemThermLin : public TElemItemThermBridge {
    HV_ELEMENT_CLASS(TElemItemThermLin, TElemItem, eltElemItemThermLin)
    HV_DECLARE_PROPERTIES(TElemItem, TELEMITEMTHERMLIN_PROPS)
public:
    double GetLength() const { return GetFloat(piLength, 0); }
    int GetType_ThermalBriges() const { return GetInt(piType_ThermalBriges, 1); }
    double GetU_Value_Lin() const { return GetFloat(piU_Value_Lin, 0); }
    void SetLength(const Variant& v, bool inherit, bool setModified, bool notify)
    { SetValue(piLength, v, inherit, setModified, notify); }
    void SetType_ThermalBriges(const Variant& v, bool inherit, bool setModified, bool notify)
    { SetValue(piType_ThermalBriges, v, inherit, setModified, notify); }
    void SetU_Value_Lin(const Variant& v, bool inherit, bool setModified, bool notify)
    { SetValue(piU_Value_Lin, v, inherit, setModified, notify); }

    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    double HeatTransferCoefficient() override;   // Length x psi [W/K], not cached
    double HPerArea() override;                  // H / Length; 0 without length
protected:
    TElemItemThermLin() = default;
};

class TElemItemThermPt : public TElemItemThermBridge {
    HV_ELEMENT_CLASS(TElemItemThermPt, TElemItem, eltElemItemThermPt)
    HV_DECLARE_PROPERTIES(TElemItem, TELEMITEMTHERMPT_PROPS)
public:
    int GetNbThermalPtBriges() const { return GetInt(piNbThermalPtBriges, 0); }
    double GetU_Value_Pt() const { return GetFloat(piU_Value_Pt, 0); }
    void SetNbThermalPtBriges(const Variant& v, bool inherit, bool setModified, bool notify)
    { SetValue(piNbThermalPtBriges, v, inherit, setModified, notify); }
    void SetU_Value_Pt(const Variant& v, bool inherit, bool setModified, bool notify)
    { SetValue(piU_Value_Pt, v, inherit, setModified, notify); }

    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    double HeatTransferCoefficient() override;   // count x chi [W/K], not cached
    double HPerArea() override;                  // H / count; 0 without count
protected:
    TElemItemThermPt() = default;
};
