#pragma once
// The envelope surface: abstract base of walls, roofs and floors (the kinds
// are in uElemEnvWalls.h). It holds what the three kinds share: their 36
// properties, the older file keys and the repairs made after a project is
// read, the adjacency model (what lies beyond the surface, the link to a
// neighbouring zone or floor, adjacency code and category), the layered
// construction, the SBEM WALL object, and the transmission terms that the
// zone balances read: net area, temperatures on both sides, monthly loss with
// the radiative balance of the outer face, gain through a sunspace, air flow
// to the adjacent zone and the H sums of the surface with its items.
//
// The kinds supply H (HeatTransferCoefficient), U per net area (HPerArea) and
// the monthly reduction factor b (ReductionFactor); in this base all three
// answer 0.
#include "uElemItem.h"
#include "zones/uKeptFigures.h"

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

class TElemBuilding;
class TMaterial;
class TMaterialList;
class TMaterialsDef;
class TMeteo;
class TMeteoList;
struct TMaterialEditInfo;

// The 36 properties in declaration and file order. Cm2 and SBEMMETAL_CLADDING
// apply under the SBEM calculation type only (norm-set bit 6).
#define TELEMENVELOPPE_PROPS(P)                                                       \
    P(Absorption, "Absorption", pkReal, "0.9", 0, ukBounded, 0.05)                    \
    P(Afg, "Afg", pkReal, "0", 0, ukNone, 0)                                          \
    P(Against_P, "Against_P", pkInt, "0", 0, ukNone, 0)                               \
    P(Against_S, "Against_S", pkInt, "0", 0, ukNone, 0)                               \
    P(Air_Change, "Air_Change", pkInt, "1", 0, ukNone, 0)                             \
    P(Area_B, "Area_B", pkReal, "0", 0, ukRelative, 0.01)                             \
    P(B_Radiatif, "B_Radiatif", pkInt, "0", 0, ukNone, 0)                             \
    P(Cm, "Cm", pkReal, "50", 0, ukNone, 0)                                           \
    P(Cm2, "Cm2", pkReal, "50", 64, ukNone, 0)                                        \
    P(Depth, "Depth", pkReal, "0", 0, ukRelative, 0.005)                              \
    P(Emissivity, "Emissivity", pkReal, "0.9", 0, ukBounded, 0.05)                    \
    P(Fact_sol, "Fact_sol", pkReal, "0", 0, ukNone, 0)                                \
    P(GroundCalc, "GroundCalc", pkInt, "0", 0, ukNone, 0)                             \
    P(Incline, "Incline", pkReal, "0", 0, ukNormal, 0.1)                              \
    P(Length, "Length", pkReal, "0", 0, ukRelative, 0.05)                             \
    P(Orientation, "Orientation", pkReal, "180", 0, ukNormal, 5)                      \
    P(Perimeter, "Perimeter", pkReal, "0", 0, ukRelative, 0.05)                       \
    P(Pfg, "Pfg", pkReal, "0", 0, ukNone, 0)                                          \
    P(SAir_Change_Day, "SAir_Change_Day", pkReal, "0", 0, ukRelative, 0.5)            \
    P(SAir_Change_Mean, "SAir_Change_Mean", pkReal, "0", 0, ukRelative, 0.5)          \
    P(SAir_Change_Min, "SAir_Change_Min", pkReal, "0", 0, ukRelative, 0.5)            \
    P(SAir_Change_Night, "SAir_Change_Night", pkReal, "0", 0, ukRelative, 0.5)        \
    P(SBEMMETAL_CLADDING, "SBEMMETAL_CLADDING", pkInt, "0", 64, ukNone, 0)            \
    P(Temp_Adj, "Temp_Adj", pkReal, "20", 0, ukNormal, 1)                             \
    P(Thickness, "Thickness", pkReal, "0", 0, ukRelative, 0.05)                       \
    P(Type_ThermalBriges, "Type_ThermalBriges", pkInt, "1", 0, ukNone, 0)             \
    P(U_Element_calculated, "U_Element_calculated", pkInt, "0", 0, ukNone, 0)         \
    P(U_Element_HRExt, "U_Element_HRExt", pkReal, "0.7", 0, ukNone, 0)                \
    P(U_Element_HRInt, "U_Element_HRInt", pkReal, "0.5", 0, ukNone, 0)                \
    P(U_Element_TempExt, "U_Element_TempExt", pkReal, "-10", 0, ukNone, 0)            \
    P(U_Element_TempInt, "U_Element_TempInt", pkReal, "20", 0, ukNone, 0)             \
    P(U_Element_Type, "U_Element_Type", pkTextList, "", 0, ukNone, 0)                 \
    P(U_Element_Width, "U_Element_Width", pkRealList, "0", 0, ukNone, 0)              \
    P(U_Value_Lin, "U_Value_Lin", pkReal, "0", 0, ukRelative, 0.1)                    \
    P(U_Value, "U_Value", pkReal, "0.3", 0, ukRelative, 0.1)                          \
    P(VentilatedWall, "VentilatedWall", pkInt, "0", 0, ukNone, 0)

// Adjacency kinds (Against_P).
enum TAgainstKind : int {
    agExterior = 0,
    agGround = 1,
    agUnheated = 2,     // an unheated space described by Against_S
    agZone = 3,         // the linked zone
    agNeighbour = 4     // a neighbouring heated building at Temp_Adj
};

// An item whose opening in its surface is not its Area_B (a door: area times
// number of identical doors). Windows answer the same through IZoneWindow.
class IEnvelopeOpening {
public:
    virtual ~IEnvelopeOpening() = default;
    virtual double GetOpeningArea() const = 0;
    // The area of its H and gains, all identical objects together (what the
    // envelope summary counts); the opening unless the item says otherwise.
    virtual double GetTotalArea() { return GetOpeningArea(); }
};

// The what-if variation of the energy-balance window: while Active, an
// exterior wall, roof or floor of a heated zone uses the variation U of its
// kind instead of its own (0 = unchanged). Set only while that window
// computes its variation table; never stored.
struct TEnvelopeVariation {
    bool Active = false;
    double UWalls = 0;
    double URoofs = 0;
    double UFloors = 0;
};
TEnvelopeVariation& EnvelopeVariation();

// The libraries the surfaces read (owned by the main data module, which sets
// them when it creates them; nullptr while none is set).
void SetEnvelopeLibraries(const TMaterialList* materials, const TMeteoList* climates);
const TMaterialList* EnvelopeMaterialLibrary();
const TMeteoList* EnvelopeClimateLibrary();
// The station of the building that element lies in (its root building, else
// the current project's): nullptr when the climate library does not hold it.
const TMeteo* BuildingMeteo(const TElement* element);
// The same, raising EMissingStation (a translated message naming the station)
// when the station is not in the climate library.
const TMeteo* RequireBuildingMeteo(const TElement* element);
// Monthly irradiation [MJ/m2] on a plane of that azimuth and tilt (degrees)
// from the station of the element's building: the horizontal value and the
// four facade values (a facade value of 0 taken as the horizontal value times
// the default ratio, rounded to whole MJ). EMissingStation without station.
double MonthlyPlaneRadiation(const TElement* element, int month, double azimuth, double tilt);
// The same for a plane whose azimuth lies in that sector (OrientationSector),
// from that station. The four facades of a station's month are kept while no
// entered input changes; a full pass works them out again (ReadPast).
double MonthlySectorRadiation(const TMeteo& station, int month, int sector, double tilt,
                              TKeptReading reading = TKeptReading::Use);

// (name, element) pairs of the linkable lists.
using TElementNameList = QList<QPair<QString, TElement*>>;

#define HV_ENV_GETTER_REAL_(ident) \
    double Get##ident() const { return GetFloat(pi##ident, PropertyInfo(pi##ident).Default.toReal()); }
#define HV_ENV_GETTER_INT_(ident) \
    int Get##ident() const { return GetInt(pi##ident, PropertyInfo(pi##ident).Default.toInt()); }

class TElemEnveloppe : public TElement, public IEnvelopeSurface {
    HV_ELEMENT_CLASS(TElemEnveloppe, TElement, eltElemEnveloppe)
    HV_DECLARE_PROPERTIES(TElement, TELEMENVELOPPE_PROPS)

public:
    // ---- Getters (model value when inherited; declared default as fallback) ----
    HV_ENV_GETTER_REAL_(Absorption)
    HV_ENV_GETTER_REAL_(Afg)
    int GetAgainst_P() const override { return GetInt(piAgainst_P, 0); }
    HV_ENV_GETTER_INT_(Against_S)
    HV_ENV_GETTER_INT_(Air_Change)
    HV_ENV_GETTER_REAL_(Area_B)
    HV_ENV_GETTER_INT_(B_Radiatif)
    HV_ENV_GETTER_REAL_(Cm)
    HV_ENV_GETTER_REAL_(Cm2)
    double GetDepth() const override { return GetFloat(piDepth, 0); }
    const IEnvelopeSurface* EnvelopeSurface() const override { return this; }
    HV_ENV_GETTER_REAL_(Emissivity)
    HV_ENV_GETTER_REAL_(Fact_sol)
    HV_ENV_GETTER_INT_(GroundCalc)
    // Walls fall back on 90 (vertical), roofs and floors on 0.
    double GetIncline() const override;
    HV_ENV_GETTER_REAL_(Length)
    HV_ENV_GETTER_REAL_(Orientation)
    HV_ENV_GETTER_REAL_(Perimeter)
    HV_ENV_GETTER_REAL_(Pfg)
    HV_ENV_GETTER_REAL_(SAir_Change_Day)
    HV_ENV_GETTER_REAL_(SAir_Change_Mean)
    HV_ENV_GETTER_REAL_(SAir_Change_Min)
    HV_ENV_GETTER_REAL_(SAir_Change_Night)
    HV_ENV_GETTER_INT_(SBEMMETAL_CLADDING)
    HV_ENV_GETTER_REAL_(Temp_Adj)
    HV_ENV_GETTER_REAL_(Thickness)
    HV_ENV_GETTER_INT_(Type_ThermalBriges)
    HV_ENV_GETTER_INT_(U_Element_calculated)
    HV_ENV_GETTER_REAL_(U_Element_HRExt)
    HV_ENV_GETTER_REAL_(U_Element_HRInt)
    HV_ENV_GETTER_REAL_(U_Element_TempExt)
    HV_ENV_GETTER_REAL_(U_Element_TempInt)
    Variant GetU_Element_Type() const { return GetList(piU_Element_Type, PropertyInfo(piU_Element_Type).Default); }
    Variant GetU_Element_Width() const { return GetList(piU_Element_Width, PropertyInfo(piU_Element_Width).Default); }
    HV_ENV_GETTER_REAL_(U_Value_Lin)
    HV_ENV_GETTER_REAL_(U_Value)
    HV_ENV_GETTER_INT_(VentilatedWall)

    // ---- Setters (value, inherit, mark modified, notify) ----
#define HV_ENV_SETTER_(ident, key, kind, def, norms, unc, spread)                        \
    void Set##ident(const Variant& value, bool inherit, bool setModified, bool notify) \
    { SetValue(pi##ident, value, inherit, setModified, notify); }
    TELEMENVELOPPE_PROPS(HV_ENV_SETTER_)
#undef HV_ENV_SETTER_

    // ---- Overrides of the element interface ----
    void InitData(bool inherit) override;
    // Older keys: "against", "g_area", the link names "floor_adj",
    // "elem_adj", "zone_adj" (the first one read wins) and the air changes
    // per hour "air_change_day", "_min", "_mean", "_night".
    bool ReadLegacyProperty(const QString& key, const QString& value) override;
    bool CanLinkTo(const TElement* element) const override;
    bool SettlesImportCheck(int index) const override;
    // Of the elements it may link to, a link name names a floor of its own
    // zone for a surface against the ground, else a zone.
    bool AcceptsLinkNamed(const TElement* element) const override;
    bool AcceptsLinkToRestore(const TElement* element) const override;
    // "elem_adj" = the linked element's name, when linked; for a surface the
    // load made exterior, the name that could not be resolved (an empty name
    // when it lost its zone: without the key, against a zone waits for one).
    void WriteHeader(const QString& indent, TBlockWriter& file) override;
    // The keys in table order; a surface the load made exterior for want of a
    // linked zone is written as it was read, so that the next load repeats
    // the repair and its check.
    void WriteProperties(const QString& indent, TBlockWriter& file) override;
    void CopyPropertiesTo(TElement* destination) const override;
    // A copy keeps the link when it may link to the same element; a copy
    // against a zone that it cannot reach is put against the exterior.
    void CopyDataTo(TElement* destination) const override;
    // The link is fitted to the adjacency the instance now inherits.
    void AfterModelLink() override;
    QString EditorFormClass() const override;
    QString DefaultName() const override;
    // Load repairs (legacy air changes, the link by its remembered name; a
    // model keeps its adjacency, it is never linked), then the children's.
    void AfterLoadTree(const TLoadContext& context) override;
    void AfterLoadTrash(const TLoadContext& context) override;
    // The base's link change, then the adjacency update. A link cut writes
    // no adjacency, but for a zone dropped by a surface against it (the
    // trash's: exterior until the restore).
    TElement* SetLinkByName(const QString& name) override;
    TElement* SetLink(TElement* element) override;
    void CollectMaterialNames(QStringList& list, bool activeOnly) override;
    // The surface's WALL object, then its bridges, its other items, its
    // particular surfaces and roller-shutter boxes.
    void WriteSBEM(TElement* context, TSBEMDataWriterCustom& writer) override;
    void WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn) override;
    double HeatTransferCoefficient() override;          // 0 in the base
    double MonthlyAirFlow(int month) override;          // [m3/(h m2)]
    double HPerArea() override;                         // 0 in the base
    double ReductionFactor(int month) override;         // 0 in the base
    double MonthlyLoss(int month, TElement* zone) override;     // [MJ]
    double MonthlySolarGain(int month) override;                // [MJ]
    // Old material numbers of an own layer list become material identities.
    void MigrateMaterialNames() override;
    int AdjacencyCategory() override;

    // ---- Adjacency ----
    // Re-derives Against_P and Against_S after a link change (element: the
    // element now linked, nullptr when the link was removed).
    virtual void UpdateAdjacencyFromLink(TElement* element);
    // The floors of the parent other than this surface, in child order.
    virtual void ListLinkableFloors(TElementNameList& list) const;
    // For a surface of a heated zone: the zones of the building that do not
    // contain it, in child order; empty otherwise.
    virtual void ListLinkableZones(TElementNameList& list) const;

    // ---- Transmission sums and sunspace values ----
    // H of the surface + its air flow to the adjacent zone + H of its items
    // [W/K]; the parent must be a heated zone.
    virtual double GetMonthlyHWithAir(int month);
    // H x b of the surface and of every item below it [W/K].
    virtual double GetMonthlyHb(int month);
    // The surface's enclosing zone exists and is not zone.
    virtual bool BelongsToOtherZone(const TElement* zone);
    // Glazing of the linked sunspace or double-skin facade, seen from this
    // surface (its own windows left out).
    virtual double GetSunspaceG();
    virtual double GetSunspaceShading(int month);
    virtual double GetSunspaceFrameFraction();
    virtual double GetSunspaceCurtainFraction();

    // ---- Construction ----
    double GetUValue();     // layer U or U_Value
    double GetCmValue();    // layer capacity or Cm
    double GetCm2Value();   // layer capacity or Cm2
    // U of the layers [W/(m2 K)]; -1 without a layer (or without library).
    double ComputeLayerU();
    // Inner heat capacity of the layers [kJ/(m2 K)]; -1 without a layer.
    double ComputeLayerCm(TMaterial*& zeroSpecHeat);
    // The model's name when U_Value, Cm and SBEMMETAL_CLADDING are all
    // inherited from a model; else empty.
    void GetConstructionModelName(QString& name) const;
    void GetMaterialEditInfo(TMaterialEditInfo& info) const;
    // One change notification for the whole edit.
    void SetMaterialEditInfo(const TMaterialEditInfo& info);

    // ---- Adjacency queries ----
    int GetAdjacencyCode() const;
    // Orientation turned by the building's rotation, brought into [0, 360].
    double GetAbsoluteOrientation() const override;
    int GetSBEMTypeIndex();
    double GetAreaWithoutPartSurfaces() const;
    // The first of the surface's checks that refuses it is one of its
    // situation (the ground's data, the perimeter, the adjacent element):
    // what it waits for is chosen among the situation's controls.
    bool RefusedOnItsSituation(int calcType);

    // ---- Transmission ----
    // Area_B less the openings of the items; 0 when the remainder is below
    // 1e-5 of Area_B in magnitude.
    double GetNetArea() const;
    double GetTotalH();
    // Temperature on the far side [°C]: the outdoor temperature, the
    // neighbour's Temp_Adj or the heated zone beyond (unheated spaces and the
    // ground go through b, not through a temperature).
    double GetAdjacentTemperature(int month, TElement* zone);
    // Temperature on the near side [°C]: the internal temperature (without
    // intermittent reduction) of the heated zone on this side.
    double GetZoneTemperature(int month, TElement* zone);

    // ---- Load-repair diagnostics ----
    // True when the load repair made the surface exterior because its link
    // could not be resolved (UnresolvedLinkName: the name the file gave, empty
    // when it gave none), or a copy against a zone could not keep its link;
    // an instance that follows its model against a zone keeps following it
    // while its lost link is told. Cleared when the surface is linked again
    // or its adjacency is set to another value (not by a copy of its own
    // values), its model's included. The checks of the kinds report it, and
    // the file keeps it (see WriteProperties).
    bool LinkLostOnLoad() const;
    const QString& UnresolvedLinkName() const { return m_unresolvedLinkName; }
    // Checks shared by the kinds: an unresolved link name, or a surface
    // against a zone without a linked zone.
    void CheckAdjacency(bool& anyFailed, QStringList* errors) const;
    // One of those checks fails: the calculation waits for the surface's
    // adjacency to be chosen.
    bool AwaitsAdjacency() const;
    // The unheated zone the surface takes its reduction factor from, while
    // the zone's check refuses it (a zone not yet described): b means
    // nothing then, and the calculation waits with the zone. nullptr
    // otherwise.
    TElement* UndescribedAdjacentZone() const;
    // Its reduction factor b is formed: not while the unheated zone it
    // lies against is undescribed, nor while it waits for its zone (against
    // a zone, none chosen). Every figure drawn from b, its own or its
    // items', shows only once it is.
    bool ReductionFactorFormed() const;
    // The user chose the surface's adjacency where it is shown: a surface
    // made exterior for want of its link is exterior by that choice.
    void AdjacencyChosen();

    // ---- Models ----
    // On a model: the instances that follow its adjacency and whose link (or
    // the link they wait for in the trash) the adjacency against would cut,
    // each with that linked element, in instance order.
    QList<QPair<TElemEnveloppe*, TElement*>> LinksCutByAdjacency(int against) const;
    // On a model: the instances that follow its adjacency and that the
    // adjacency against would leave waiting for a zone to be chosen (no zone
    // of their own, none waited for in the trash), in instance order.
    QList<TElemEnveloppe*> InstancesLeftWaiting(int against) const;
    // A zone can be chosen for it: it lies in a heated zone (only such a
    // surface is ever linked to a zone) and its building holds another zone.
    // The window, its state line and the check list all ask this.
    bool CanHaveZone() const;
    // The adjacency it will hold once the element it waits for in the trash
    // is gone for good: what it held before the trash cut its link (its
    // model's, when it followed the model; against a zone, when its own zone
    // went), waiting where that needs a link. Its adjacency when it waits
    // for nothing.
    int AdjacencyOnceLinkGone() const;
    void LinkToRestoreGone() override;

protected:
    TElemEnveloppe() = default;

    // H per area times the net area; with Area_B > 0, plus H per area times
    // the area of every active item below, divided by Area_B.
    double MeanUWithItems();
    // The building of the tree (the current project's for a model).
    const TElemBuilding* OwnBuilding() const;
    // Opening that an item takes out of its surface.
    static double ItemOpeningArea(const TElement* item);
public:
    // Monthly irradiation on the surface's plane [MJ/m2].
    double PlaneRadiation(int month) const;
    // The sector of the plane's azimuth and its incline, as PlaneRadiation takes them.
    void PlaneSectorAndIncline(int& sector, double& incline) const;
    // The same, kept while nothing changes (asked by every item of the surface).
    double KeptPlaneRadiation(int month) const;
    // GetZoneTemperature and GetAdjacentTemperature of a surface that is not
    // a model, worked out without keeping them (for a caller that keeps them).
    double ZoneTemperatureOfTree(int month, TElement* zone);
    double AdjacentTemperatureOfTree(int month, TElement* zone);

protected:
    // Kept while nothing a calculation reads changes (see uKeptFigures.h).
    TKeptFigure m_keptLayerU;
    TKeptFigure m_keptGroundFactor;
    TKeptMonthly m_keptLoss;
    mutable TKeptMonthly m_keptRadiation;
    mutable TKeptFigure m_keptAzimuth;
    mutable TKeptFigure m_keptIncline;
    TKeptMonthly m_keptZoneTemperature;
    TKeptMonthly m_keptAdjacentTemperature;

    // The link follows the adjacency on every write of Against_P.
    void ValueWritten(int index) override;

private:
    // Keeps the link in step with the adjacency kind: a link that no longer
    // fits Against_P is cut; with exteriorWithoutZone (a copy, a new or
    // re-bound instance: no zone will be picked for it), a surface against a
    // zone without a linked zone is put against the exterior at once, with
    // the check that says so. Models hold no link and are left as they are.
    void FitLinkToAdjacency(bool exteriorWithoutZone);
    // The same for an instance that follows its model's adjacency: against a
    // zone without a linked zone it waits for its zone to be chosen in its
    // window; only a zone it waits for in the trash makes it exterior until
    // the restore, and the link it waits for that the adjacency cannot take
    // (a floor) is forgotten.
    void FitInstanceToAdjacency();
    double ComputeLayerUOfLibrary();
    // The layers of ids and thicknesses in the material library; the
    // materials found for the identities are kept with the library's
    // generation, so that a calculation after a change of the element looks
    // nothing up again.
    TMaterialsDef LibraryLayers(const Variant& ids, const Variant& thicknesses);
    struct TLayerMaterials {
        const TMaterialList* Library = nullptr;
        quint64 Generation = 0;
        Variant Ids;
        std::vector<TMaterial*> Materials;
    };
    TLayerMaterials m_layerMaterials;
    // What the U of the layers is worked out from, and the U it gave: an edit
    // elsewhere in the project moves the calculation stamp, but leaves these
    // as they were, and the U need not be worked out again.
    struct TLayerUInputs {
        const TMaterialList* Library = nullptr;
        quint64 Generation = 0;
        int Against = 0;
        int Kind = 0;
        bool Ventilated = false;
        double Ti = 0;
        double Te = 0;
        double RHi = 0;
        double RHe = 0;
        bool SameAs(const TLayerUInputs& other) const;
    };
    struct TLayerUOfInputs {
        bool Has = false;
        TLayerUInputs Inputs;
        Variant Ids;
        Variant Thicknesses;
        double Value = 0;
    };
    TLayerUOfInputs m_layerUOfInputs;
    double MonthlyLossOfTree(int month, TElement* zone);

    double m_legacyAirChangeDay = 0;
    double m_legacyAirChangeMin = 0;
    double m_legacyAirChangeMean = 0;
    double m_legacyAirChangeNight = 0;
    QString m_unresolvedLinkName;
    bool m_linkLost = false;
    // "elem_adj_lost" of the block read: a lost link name of a surface in the trash.
    QString m_lostLinkNameRead;
    bool m_lostLinkNameGiven = false;
};

#undef HV_ENV_GETTER_REAL_
#undef HV_ENV_GETTER_INT_
