#pragma once
// The window: one window type set into a wall or roof, repeated NbObjects
// times. It refers to a glazing of the glazing library and adds the frame, the
// glazing edge thermal bridge, an optional heating element along the window,
// the shading inputs and the Italian and SBEM inputs. It gives the balance its
// transmission coefficient (cached until the results are reset), its U values,
// its monthly loss (with the heating element), its shaded fraction (constant,
// mobile with the weather, or from horizon, overhang and fins), its solar gain
// and its SBEM WINDOW object.
//
// The window collector (uElemItemWinColl.h) shares the glazing library, the
// glazing reference rules and the shading algorithm declared at the end.
#include "uElemItem.h"
#include "zones/uElemZone.h"   // IZoneWindow
#include "zones/uKeptFigures.h"

class TElemBuilding;
class TElemEnveloppe;
class TGlazing;
class TGlazingList;

// The 29 properties in declaration and file order. SBEM keys apply under the
// SBEM calculation type only (bit 6), UNIPermSerr under the Italian one (bit 5).
#define TELEMITEMWINDOW_PROPS(P)                                                \
    P(Crtn_Fraction, "Crtn_Fraction", pkReal, "0", 0, ukBounded, 0.02)          \
    P(ElemHtg_RelPWr, "ElemHtg_RelPWr", pkReal, "4", 0, ukRelative, 0.2)        \
    P(Frm_Fraction, "Frm_Fraction", pkReal, "0.3", 0, ukBounded, 0.05)          \
    P(Frm_U_Value, "Frm_U_Value", pkReal, "1.9", 0, ukRelative, 0.1)            \
    P(Heat_Max_Temp, "Heat_Max_Temp", pkReal, "45", 0, ukNormal, 1)             \
    P(Heating_Elem, "Heating_Elem", pkInt, "0", 0, ukNone, 0)                   \
    P(Length, "Length", pkReal, "0", 0, ukRelative, 0.05)                       \
    P(NbObjects, "NbObjects", pkInt, "1", 0, ukNone, 0)                         \
    P(SBEMDisplayWindow, "SBEMDisplayWindow", pkInt, "0", 64, ukNone, 0)        \
    P(SBEMWindowRatio, "SBEMWindowRatio", pkReal, "1", 64, ukNone, 0)           \
    P(SBEMWindShadSys, "SBEMWindShadSys", pkInt, "2", 64, ukNone, 0)            \
    P(Shading, "Shading", pkInt, "3", 0, ukNone, 0)                             \
    P(shd_DeltaH, "shd_DeltaH", pkReal, "0", 0, ukNone, 0)                      \
    P(Shd_DeltaLFin, "Shd_DeltaLFin", pkReal, "0", 0, ukNone, 0)                \
    P(Shd_DeltaRFin, "Shd_DeltaRFin", pkReal, "0", 0, ukNone, 0)                \
    P(Shd_Factor, "Shd_Factor", pkReal, "0.2", 0, ukBounded, 0.05)              \
    P(Shd_Factor_Max, "Shd_Factor_Max", pkReal, "0", 0, ukBounded, 0.05)        \
    P(Shd_Factor_Min, "Shd_Factor_Min", pkReal, "0", 0, ukBounded, 0.05)        \
    P(Shd_horizonAngle, "Shd_horizonAngle", pkReal, "25.5", 0, ukNone, 0)       \
    P(Shd_LFinLength, "Shd_LFinLength", pkReal, "0.45", 0, ukNone, 0)           \
    P(Shd_OverhangLength, "Shd_OverhangLength", pkReal, "0.45", 0, ukNone, 0)   \
    P(Shd_RFinLength, "Shd_RFinLength", pkReal, "0.45", 0, ukNone, 0)           \
    P(Shd_WinHeight, "Shd_WinHeight", pkReal, "1", 0, ukNone, 0)                \
    P(Shd_WinWidth, "Shd_WinWidth", pkReal, "1.2", 0, ukNone, 0)                \
    P(Type_ThermalBriges, "Type_ThermalBriges", pkInt, "4", 0, ukNone, 0)       \
    P(TypeIntercalaire, "TypeIntercalaire", pkInt, "0", 0, ukNone, 0)           \
    P(U_Value_ElemInt, "U_Value_ElemInt", pkReal, "0", 0, ukRelative, 0.1)      \
    P(U_Value_Lin, "U_Value_Lin", pkReal, "0.07", 0, ukRelative, 0.1)           \
    P(UNIPermSerr, "UNIPermSerr", pkInt, "1", 32, ukNone, 0)

// Getter (declared default as fallback) and setter of one property, for the
// window and the window collector.
template <TPropertyKind K> struct TItemValueOf { using Type = double; };
template <> struct TItemValueOf<pkInt> { using Type = int; };
#define HV_ITEM_ACCESSORS_(ident, key, kind, def, norms, unc, spread)                     \
    TItemValueOf<kind>::Type Get##ident() const                                          \
    {                                                                                    \
        if constexpr (kind == pkInt)                                                     \
            return GetInt(pi##ident, PropertyInfo(pi##ident).Default.toInt());           \
        else                                                                             \
            return GetFloat(pi##ident, PropertyInfo(pi##ident).Default.toReal());        \
    }                                                                                    \
    void Set##ident(const Variant& value, bool inherit, bool setModified, bool notify)   \
    { SetValue(pi##ident, value, inherit, setModified, notify); }

// Shading types.
enum TShadingType : int { shConstant = 1, shMobile = 2, shGeometric = 3 };

// SBEM shading systems, indexed by SBEMWindShadSys.
extern const char* const SBEMShadingSystemNames[3];

// The shading geometry: horizon, overhang and the two fins.
struct TItemShadingGeometry {
    double HorizonAngle = 0;
    double WinHeight = 0;
    double DeltaH = 0;
    double OverhangLength = 0;
    double WinWidth = 0;
    double LFinLength = 0;
    double DeltaLFin = 0;
    double RFinLength = 0;
    double DeltaRFin = 0;
};

class TElemItemWindow : public TElemItem, public IZoneWindow {
    HV_ELEMENT_CLASS(TElemItemWindow, TElemItem, eltElemItemWindow)
    HV_DECLARE_PROPERTIES(TElemItem, TELEMITEMWINDOW_PROPS)

public:
    // ---- Accessors ----
    TELEMITEMWINDOW_PROPS(HV_ITEM_ACCESSORS_)
    // The zone's IZoneWindow.
    double FrameFraction() const override { return GetFrm_Fraction(); }
    double CurtainFraction() const override { return GetCrtn_Fraction(); }

    // ---- Glazing ----
    // inherit: the glazing is the model window's (the given one is ignored).
    void SetGlazing(TGlazing* glazing, bool inherit, bool setModified, bool notify);
    // The own glazing, or the model window's own glazing while inherited
    // (nullptr without a model).
    TGlazing* GetGlazing() const;
    bool GlazingInherited() const { return m_glazingInherited; }
    // Identifier of the glazing; empty without one.
    QString GetGlazingID() const;
    double GetGlazingU() const;                 // 0 without glazing
    // The model's name while the glazing is inherited from it; else empty.
    QString GetGlazingModelName() const;
    // Total solar energy transmittance used by the balance (what-if glazing
    // and norm family applied); 0 without glazing.
    double GetG() const override;
    double GetLightTransmission() const;        // 1 for a model or without glazing

    // ---- Frame, edge and areas ----
    // The standard values of TypeIntercalaire 1..3, else Frm_Fraction.
    double GetFrameFraction() const;
    // Glazing edge length of all the windows [m].
    double GetEdgeLength() const;
    // Area_B x NbObjects: the opening in the parent surface.
    double GetOpeningArea() const override;
    // ItemArea x NbObjects: the area of the physics.
    double GetTotalArea() const;

    // ---- Transmission ----
    // Frame and glass without the edge term [W/(m2 K)] (the SBEM glass U).
    double GetUwWithoutEdge();

    // ---- Shading and gains ----
    double ComputeGeometricShading() const;
    double GetMeanShadingFactor();
    // Gain for the radiation of a design day (values per m2 on the four
    // facades and the horizontal); the result carries their unit times m2.
    double GetDesignSolarGain(double north, double east, double west, double south,
                              double horizontal);

    // ---- Overrides of the element interface ----
    void InitData(bool inherit) override;
    void InitInstance(TElement* parent) override;
    // "glz_type": "." inherited, else a glazing of the library by identifier
    // or name, else the library's default glazing, else none.
    // A glazing neither the library nor the project's blocks hold: the
    // standard glazing serves the calculation, the window is marked
    // (ikGlazingNotHeld) and keeps the name for its file until the user
    // chooses a glazing.
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    bool PutInPlaceOnRead(const QString& key, const TBlockReader& file) override;
    // The glazing the file named that the library lacks; empty otherwise.
    const QString& GlazingAsked() const { return m_glazingAsked; }
    void WriteHeader(const QString& indent, TBlockWriter& file) override;
    // Every effective value, the permeability class included.
    void CopyPropertiesTo(TElement* destination) const override;
    // The effective glazing becomes the destination's own.
    void CopyDataTo(TElement* destination) const override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    int Check(int calcType, QStringList* errors) override;
    double ItalianGlassULimit() override;
    void CollectGlazingNames(QStringList& list, bool activeOnly) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    double HeatTransferCoefficient() override;      // [W/K], cached
    double HPerArea() override;                     // [W/(m2 K)]
    double ReductionFactor(int month) override;
    double UsedU() override;                        // glass U of H [W/(m2 K)]
    double MonthlyLoss(int month, TElement* zone) override;     // [MJ]
    double MonthlySolarGain(int month) override;                // [MJ]
    double MonthlyTransparentGain(int month) override;          // [MJ]
    double ShadingLoss(int month) override;                     // 0..1
    // The month-independent factors of the gain through the glass when they
    // are kept (a window facing the outside without mobile shading, after a
    // month was read); false otherwise.
    bool KeptGlassFactor(double& factor) const;
    QString SIACode() override;
    double ItemU() override;                        // with the edge [W/(m2 K)]

protected:
    TElemItemWindow() = default;

private:
    // Glass U corrected when the parent surface does not face the outside.
    double CorrectedGlassU(double u) const;
    // The factors of the glass in front of the window (e the g of a sunspace
    // glazing, f g c its shaded, frame and curtain fractions); false when no
    // sun reaches the window.
    bool SunspaceFactors(int month, double& e, double& f, double& g, double& c);
    // The transparent gain for a radiation on the window's plane.
    double GainThroughGlass(int month, double e, double f, double g, double c, double radiation);

    TGlazing* m_glazing = nullptr;      // owned by the glazing library
    bool m_glazingInherited = false;
    QString m_glazingAsked;
    // A shaded fraction that is the same every month (fixed or geometric),
    // kept with the calculation-inputs stamp it was worked out at (0: none).
    double m_keptShading = 0;
    quint64 m_keptShadingStamp = 0;
    // The month-independent factors of the gain through the glass.
    TKeptFigure m_keptGlassFactor;
    // The shading geometry reads no drawn value: kept over the runs of an
    // uncertainty analysis as well, while no entered input changes.
    TCalculationState m_keptGeometryState;
    bool m_hasKeptGeometry = false;
    TItemShadingGeometry m_keptGeometry;
    const TItemShadingGeometry& KeptShadingGeometry();
};

// ---- Shared with the window collector ----------------------------------------------

// The element's class is of that kind or derives from it (false for nullptr).
bool ItemIsOfKind(const TElement* element, TElementType kind);
// The building of the element's tree, the project's for a model; nullptr
// without one.
const TElemBuilding* ItemBuilding(const TElement* element);
// The envelope surface that holds the item; nullptr when its parent is none.
TElemEnveloppe* ItemSurface(const TElemItem* item);

// The glazing library that "glz_type" values are looked up in (the data
// module's, set by the program; tests set their own). nullptr: none.
void SetItemGlazingLibrary(const TGlazingList* library);
const TGlazingList* ItemGlazingLibrary();
// The glazing of a "glz_type" text other than ".": by identifier or name,
// else the library's default glazing, else nullptr.
TGlazing* FindItemGlazing(const QString& text);
// One glazing reference of an item: the setter rule (inherit: the model's
// glazing, the given one ignored), the "glz_type" text read ("." inherited)
// and the text written ("." inherited, else the identifier, else empty).
void SetItemGlazing(TElement* item, TGlazing*& glazing, bool& inherited, TGlazing* value,
                    bool inherit, bool setModified, bool notify);
void ReadItemGlazingText(const QString& text, TGlazing*& glazing, bool& inherited);
QString ItemGlazingText(const TGlazing* glazing, bool inherited);

// Norm family 0..3 of the calculation type of the element's building (its
// tree's, else the project's); 0 without a building or for an invalid type.
int ItemNormFamily(const TElement* element);
// The what-if glazing of the annual-balance window: while Active, windows of
// surfaces of heated zones use these values instead of their glazing's (0 =
// unchanged). Set for one run only, never stored.
struct TGlazingVariation {
    bool Active = false;
    double G = 0;           // total solar energy transmittance
    double GNormal = 0;     // the same at normal incidence
    double U = 0;           // [W/(m2 K)]
};
TGlazingVariation& GlazingVariation();
// The variation while it is active and the item's surface belongs to a heated
// zone; nullptr otherwise.
const TGlazingVariation* ItemGlazingVariation(const TElemItem* item);

// The temperatures on both sides of an item's surface for month m, seen from
// the item's own zone: a heated zone's through the surface, an unheated
// zone's own temperature (which answers without the items' gains when it is
// being computed: the gain that asked stops the recursion there) against the
// surface's far side. False (both 0) without a surface or a zone.
bool ItemSideTemperatures(TElemItem* item, int month, double& ti, double& te);

// Monthly irradiation on the plane of the item's surface [MJ/m2].
double ItemPlaneRadiation(const TElemItem* item, int month);

// The shading inputs of a window-like item.
struct TItemShadingInputs {
    int Shading = shConstant;
    double Factor = 0;
    double FactorMin = 0;
    double FactorMax = 0;
};
// Both read from an item with the window's shading properties.
template <class T> TItemShadingInputs ItemShadingInputsOf(const T& item)
{
    return {item.GetShading(), item.GetShd_Factor(), item.GetShd_Factor_Min(),
            item.GetShd_Factor_Max()};
}
// The same, reading only the inputs its kind of shading uses; the others are
// drawn unread (in the same order) in an uncertainty run.
template <class T> TItemShadingInputs ItemShadingInputsInUse(const T& item)
{
    TItemShadingInputs in;
    in.Shading = item.GetShading();
    const bool mobile = in.Shading == shMobile;
    if (mobile || in.Shading == shGeometric)
        item.DrawUnread(T::piShd_Factor);
    else
        in.Factor = item.GetShd_Factor();
    if (mobile) {
        in.FactorMin = item.GetShd_Factor_Min();
        in.FactorMax = item.GetShd_Factor_Max();
    } else {
        item.DrawUnread(T::piShd_Factor_Min);
        item.DrawUnread(T::piShd_Factor_Max);
    }
    return in;
}
template <class T> TItemShadingGeometry ItemShadingGeometryOf(const T& item)
{
    return {item.GetShd_horizonAngle(),   item.GetShd_WinHeight(), item.Getshd_DeltaH(),
            item.GetShd_OverhangLength(), item.GetShd_WinWidth(),  item.GetShd_LFinLength(),
            item.GetShd_DeltaLFin(),      item.GetShd_RFinLength(), item.GetShd_DeltaRFin()};
}
// Geometric shaded fraction, rounded to 3 decimals.
double ItemGeometricShading(const TElemItem* item, const TItemShadingGeometry& geometry);
// Shaded fraction of month m by type (mobile: by the ratio of the plane
// radiation to the temperature difference across the surface; geometric:
// from the geometry); 0 for a model.
double ItemShadingLoss(TElemItem* item, int month, const TItemShadingInputs& inputs,
                       const TItemShadingGeometry& geometry);
// The shading figures the item's kind of shading reads, none below 0 (a
// shaded fraction, a length of the geometry). True when the check must stop.
bool CheckItemShading(const TElement& item, int shading, bool& failed, QStringList* errors);
// Mean of the item's shaded fractions over the twelve months.
double ItemMeanShadingLoss(TElement* item);
