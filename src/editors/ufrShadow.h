#pragma once
// TfrShadow: the shading part of the window-like editors (windows, window
// collectors, translucent insulation walls, solar collectors). It edits the
// shading mode (fixed, monthly variable between two limits, computed from the
// geometry), the fractions and the geometry of fins, overhang and horizon,
// and draws a top view and a profile of that geometry.
//
// The frame knows nothing of the element class: the host binds it to its
// element through a TShadowBinding (property indices for the font colours,
// getters, setters and the geometric computation). BindShadowTo fills one for
// any item class with the thirteen shading accessors.
#include "uVariant.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include "uNumericEdit.h"

class QLabel;
class QPainter;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class TElement;
class TfmElement;
class TfrShadow;

// A numeric field of the window-like editors: real, right-aligned, shown
// with the scale (100 for fractions in per cent), clamped to 0..max (no
// upper limit for max 0).
TNumericEdit* NewNumericField(QWidget* parent, const char* name, int decimals, double scale = 1,
                              TValueRange range = vrPositiveOrNull, double max = 0, bool readOnly = false);

// The two pages of a window-like editor: "&Données Générales" and
// "&Fraction ombrée" with the shading frame, in the editor's client area.
struct TShadowPages {
    QTabWidget* pcInfo = nullptr;
    QWidget* ts__General = nullptr;
    QWidget* ts__Shadow = nullptr;
    TfrShadow* fr__Shadow = nullptr;
};
TShadowPages AddShadowPages(TfmElement* owner, QVBoxLayout* client);

struct TShadowBinding {
    using Getter = std::function<double()>;
    using Setter = std::function<void(const Variant&, bool, bool, bool)>;
    // Order of the property indices and of the setters.
    enum Prop { Mode, Factor, Max, Min, WinHeight, WinWidth, DeltaH, OverhangLength, HorizonAngle,
                DeltaLFin, DeltaRFin, LFinLength, RFinLength, Count };

    TElement* Element = nullptr;
    std::array<int, Count> Properties{};        // property indices (font colours)
    std::function<int()> GetMode;
    std::array<Getter, Count> Get;              // by Prop (Mode unused)
    std::function<double()> Compute;            // the geometric shaded fraction
    std::array<Setter, Count> Set;              // by Prop
};

// The binding of an item with the properties Shading, Shd_Factor,
// Shd_Factor_Max, Shd_Factor_Min, Shd_WinHeight, Shd_WinWidth, shd_DeltaH,
// Shd_OverhangLength, Shd_horizonAngle, Shd_DeltaLFin, Shd_DeltaRFin,
// Shd_LFinLength, Shd_RFinLength and ComputeGeometricShading.
template <class T> TShadowBinding BindShadowTo(T* item)
{
    TShadowBinding b;
    b.Element = item;
    b.Properties = {T::piShading,        T::piShd_Factor,       T::piShd_Factor_Max, T::piShd_Factor_Min,
                    T::piShd_WinHeight,  T::piShd_WinWidth,     T::pishd_DeltaH,     T::piShd_OverhangLength,
                    T::piShd_horizonAngle, T::piShd_DeltaLFin,  T::piShd_DeltaRFin,  T::piShd_LFinLength,
                    T::piShd_RFinLength};
    b.GetMode = [item] { return item->GetShading(); };
    b.Get[TShadowBinding::Factor] = [item] { return item->GetShd_Factor(); };
    b.Get[TShadowBinding::Max] = [item] { return item->GetShd_Factor_Max(); };
    b.Get[TShadowBinding::Min] = [item] { return item->GetShd_Factor_Min(); };
    b.Get[TShadowBinding::WinHeight] = [item] { return item->GetShd_WinHeight(); };
    b.Get[TShadowBinding::WinWidth] = [item] { return item->GetShd_WinWidth(); };
    b.Get[TShadowBinding::DeltaH] = [item] { return item->Getshd_DeltaH(); };
    b.Get[TShadowBinding::OverhangLength] = [item] { return item->GetShd_OverhangLength(); };
    b.Get[TShadowBinding::HorizonAngle] = [item] { return item->GetShd_horizonAngle(); };
    b.Get[TShadowBinding::DeltaLFin] = [item] { return item->GetShd_DeltaLFin(); };
    b.Get[TShadowBinding::DeltaRFin] = [item] { return item->GetShd_DeltaRFin(); };
    b.Get[TShadowBinding::LFinLength] = [item] { return item->GetShd_LFinLength(); };
    b.Get[TShadowBinding::RFinLength] = [item] { return item->GetShd_RFinLength(); };
    b.Compute = [item] { return item->ComputeGeometricShading(); };
    using S = TShadowBinding::Setter;
    const auto setter = [item](void (T::*f)(const Variant&, bool, bool, bool)) -> S {
        return [item, f](const Variant& v, bool i, bool m, bool n) { (item->*f)(v, i, m, n); };
    };
    b.Set[TShadowBinding::Mode] = setter(&T::SetShading);
    b.Set[TShadowBinding::Factor] = setter(&T::SetShd_Factor);
    b.Set[TShadowBinding::Max] = setter(&T::SetShd_Factor_Max);
    b.Set[TShadowBinding::Min] = setter(&T::SetShd_Factor_Min);
    b.Set[TShadowBinding::WinHeight] = setter(&T::SetShd_WinHeight);
    b.Set[TShadowBinding::WinWidth] = setter(&T::SetShd_WinWidth);
    b.Set[TShadowBinding::DeltaH] = setter(&T::Setshd_DeltaH);
    b.Set[TShadowBinding::OverhangLength] = setter(&T::SetShd_OverhangLength);
    b.Set[TShadowBinding::HorizonAngle] = setter(&T::SetShd_horizonAngle);
    b.Set[TShadowBinding::DeltaLFin] = setter(&T::SetShd_DeltaLFin);
    b.Set[TShadowBinding::DeltaRFin] = setter(&T::SetShd_DeltaRFin);
    b.Set[TShadowBinding::LFinLength] = setter(&T::SetShd_LFinLength);
    b.Set[TShadowBinding::RFinLength] = setter(&T::SetShd_RFinLength);
    return b;
}

class TfrShadow : public QWidget {
    Q_OBJECT
public:
    // owner: the editor form whose loading flag and UpdateControls the frame uses.
    explicit TfrShadow(TfmElement* owner, QWidget* parent = nullptr);

    void Bind(const TShadowBinding& binding);
    bool Bound() const { return m_b.Element != nullptr; }
    // Fills the controls from the getters (the host calls it while loading).
    void LoadControls();
    // Visibility, enabled state and colours; nothing without a binding.
    void UpdateControls(bool variableAllowed);

    // The two sketches on a canvas of w x h pixels; with highlight the
    // dimension whose edit has the focus is drawn in red.
    void DrawTopView(QPainter& canvas, int w, bool highlight, int h) const;
    void DrawProfile(QPainter& canvas, int w, bool highlight, int h) const;

    QRadioButton* rb__ShadingFix = nullptr;
    QRadioButton* rb__ShadingVar = nullptr;
    QRadioButton* rb__ShadingCalc = nullptr;
    TNumericEdit* enShd_Factor = nullptr;
    QLabel* laShd_Factor__Minimum_pc = nullptr;
    QLabel* laShd_Factor__Maximum_pc = nullptr;
    TNumericEdit* enShd_Factor_Min = nullptr;
    TNumericEdit* enShd_Factor_Max = nullptr;
    TNumericEdit* enCalculatedShading = nullptr;
    QWidget* pbTop = nullptr;
    QWidget* pbProfile = nullptr;
    TNumericEdit* enShd_LFinLength = nullptr;
    TNumericEdit* enShd_RFinLength = nullptr;
    TNumericEdit* enShd_DeltaLFin = nullptr;
    TNumericEdit* enShd_WinWidth = nullptr;
    TNumericEdit* enShd_DeltaRFin = nullptr;
    TNumericEdit* enShd_WinHeight = nullptr;
    TNumericEdit* enShd_DeltaH = nullptr;
    TNumericEdit* enShd_OverhangLength = nullptr;
    TNumericEdit* enShd_horizonAngle = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rb__ShadingClick();
    void ValueChange(TShadowBinding::Prop prop, TNumericEdit* edit, QWidget* sketch);
    void RepaintSketch(QWidget* sketch, bool update);
    bool Focused(const TNumericEdit* edit, bool highlight) const;
    double Value(TShadowBinding::Prop prop) const;
    TNumericEdit* MakeEdit(const char* name, double scale, int decimals, double max);

    TfmElement* m_owner = nullptr;
    TShadowBinding m_b;
    const TNumericEdit* m_focused = nullptr;
};
