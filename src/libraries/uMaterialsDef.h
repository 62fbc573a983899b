#pragma once
// The physics of a layered wall, roof or floor: U-value, temperature and
// vapour-pressure profile (Glaser), condensation verdict and inner heat
// capacity. TMaterialsDef is the layer sequence, inner layer first; results
// per layer stay in the layer records until the next calculation.
//
// Surface resistances and air-layer terms follow EN ISO 6946. The radiative
// term of an air layer is taken at the mean of the inner and outer
// temperatures, (Ti + Te) / 2.
#include "uMaterials.h"

#include <QList>
#include <QPair>

class TMemTable;
class Variant;

// Heat-flow directions of a construction.
enum THeatFlow : int { hfUpward = 1, hfDownward = 2, hfHorizontal = 3 };
// Adjacency of the outer side.
enum TOuterSide : int { osOutdoorAir = 0, osGround = 1 };

// Results of ComputeUValue besides the U-value.
struct TWallProfile {
    double Tsi = 0;      // inner surface temperature [°C]
    double psatSi = 0;   // saturation pressure there [Pa]
    double pi = 0;       // inner vapour pressure [Pa]
    double Tse = 0;      // outer surface temperature [°C]
    double pe = 0;       // vapour pressure at the outer face of the last layer [Pa]
    double psatSe = 0;   // saturation pressure there [Pa]
    double Rsi = 0;      // [m2 K/W]
    double Rse = 0;
};

class TMaterialsDef {
public:
    static constexpr double RsiUpward = 0.10;
    static constexpr double RsiDownward = 0.17;
    static constexpr double RsiHorizontal = 0.13;
    static constexpr double RseOutdoor = 0.04;
    static constexpr double RseOther = 0.13;
    static constexpr double InsulatingConductivity = 0.06;
    static constexpr double HeatCapacityDepth = 0.10;

    TMaterialsDef() = default;

    // The layers of an element: identities looked up in library (those not
    // found skipped), a fixed-thickness material or composite with its own
    // thickness, layers without thickness skipped, and no air layer at either
    // end.
    static TMaterialsDef CreateFromVariants(const TMaterialList& library, const Variant& ids,
                                            const Variant& thicknesses);
    // The materials of the identities ids (null where the library holds
    // none), as CreateFromVariants finds them; empty when ids is no array.
    static std::vector<TMaterial*> LookUpMaterials(const TMaterialList& library, const Variant& ids);
    // CreateFromVariants over materials looked up before.
    static TMaterialsDef CreateFromMaterials(const std::vector<TMaterial*>& materials,
                                             const Variant& thicknesses);
    // The same rules over every layer of every section.
    static TMaterialsDef CreateFromSections(const TMatSections& sections);

    void AddLayer(TMaterial* material, double thickness);
    int Count() const { return static_cast<int>(m_layers.size()); }
    const TMaterialRef& Layer(int index) const { return m_layers.at(static_cast<size_t>(index)); }
    TMaterialRef& Layer(int index) { return m_layers.at(static_cast<size_t>(index)); }

    // U [W/(m2 K)] rounded to 2 decimals; -1 when there is nothing to compute:
    // no layer, or a layer whose material has no usable conductivity (the
    // profile is then left at 0). Temperatures in °C, humidities 0..1.
    double ComputeUValue(int adjacency, int flow, double Ti, double Te, double RHi, double RHe,
                         TWallProfile& profile, bool ventilated = false);
    // Reads the layer results of the last ComputeUValue.
    bool HasCondensationRisk(double Te, double RHe, double psatSi, double pi) const;
    double GetTotalThickness() const;
    // [kJ/(m2 K)]; zeroSpecHeat names a material without specific heat met on
    // the way (null when none).
    double GetInnerHeatCapacity(TMaterial*& zeroSpecHeat) const;

    // ComputeUValue, then appends the layer table rows to table: (Null, key,
    // label, value, thickness, temperature, vapour pressure, saturation
    // pressure, depth). Returns the U-value.
    double FillResultTable(const QString& key, int adjacency, int flow, double Ti, double Te,
                           double RHi, double RHe, bool ventilated, TMemTable& table);

    // Section drawing support (the drawing itself is uGuiMaterialsDraw).
    void ComputePixelWidths(int width);
    int GetPixelWidth(int index) const;
    TColorRGB GetLayerColor(int index) const;
    Qt::BrushStyle GetLayerBrushStyle(int index) const;

    // Every material of the construction with its identity: a composite's
    // layer materials, at any depth, before the composite itself.
    void CollectMaterials(QList<QPair<QString, TMaterial*>>& list) const;

private:
    std::vector<TMaterialRef> m_layers;
};
