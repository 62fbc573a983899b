// The shading frame of the window-like editors.
#include "ufrShadow.h"

#include "uNumericEdit.h"
#include "ufmElement.h"

#include "uElement.h"
#include "shell/udmHelvora.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kRed(255, 0, 0);
const QColor kHatch(128, 0, 0);   // maroon hatching of walls and fins
const QColor kAqua(0, 255, 255);     // the window glass of the sketches

// Rounds to the nearest integer, halves to even.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// A paint box that asks the frame to draw on it.
class TPaintBox : public QWidget {
public:
    // Keeps the paint callback. The callback receives the painter and the box's current size, so
    // the frame draws without the box knowing what it draws.
    TPaintBox(std::function<void(QPainter&, int, int)> paint, QWidget* parent)
        : QWidget(parent), m_paint(std::move(paint))
    {
        // This minimum leaves room for the fixed pixel margins the sketches reserve. The top view
        // takes 32 px off the width and 30 px off the height before scaling.
        setMinimumSize(160, 110);
    }

protected:
    // Each repaint passes the widget's current width and height, so the drawing rescales to
    // whatever size the layout gives the box.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_paint(p, width(), height());
    }

private:
    std::function<void(QPainter&, int, int)> m_paint;
};

// With red, the part is filled solid red to mark the dimension being edited. Otherwise it gets a
// black outline and a maroon diagonal-cross fill, the look of walls and fins.
void Hatched(QPainter& c, bool red)
{
    if (red) {
        c.setPen(kRed);
        c.setBrush(kRed);
    } else {
        c.setPen(Qt::black);
        c.setBrush(QBrush(kHatch, Qt::DiagCrossPattern));
    }
}

// A rectangle between two corners as the drawings give them.
void Rect(QPainter& c, int x1, int y1, int x2, int y2) { c.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1))); }

} // namespace

// Builds three blocks in order: the three mode rows in a grid, then the two sketch columns, then
// the signal wiring. The wiring comes last because it needs every edit and both paint boxes to
// exist.
TfrShadow::TfrShadow(TfmElement* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("fr__Shadow"));
    auto* outer = new QVBoxLayout(this);

    auto* modes = new QGridLayout;
    outer->addLayout(modes);
    rb__ShadingFix = new QRadioButton(QStringLiteral("Fixe [%]"), this);
    rb__ShadingFix->setObjectName(QStringLiteral("rb__ShadingFix"));
    // Fractions are shown times 100 with one decimal and clamped to 0..100. A stored 0.35 shows as
    // 35.0.
    enShd_Factor = MakeEdit("enShd_Factor", 100, 1, 100);
    modes->addWidget(rb__ShadingFix, 0, 0);
    modes->addWidget(enShd_Factor, 0, 1);

    rb__ShadingVar = new QRadioButton(QStringLiteral("Variable mensuellement, avec le climat, entre les limites"), this);
    rb__ShadingVar->setObjectName(QStringLiteral("rb__ShadingVar"));
    modes->addWidget(rb__ShadingVar, 1, 0, 1, 4);
    laShd_Factor__Minimum_pc = new QLabel(QStringLiteral("Minimum [%]"), this);
    laShd_Factor__Minimum_pc->setObjectName(QStringLiteral("laShd_Factor__Minimum_pc"));
    enShd_Factor_Min = MakeEdit("enShd_Factor_Min", 100, 1, 100);
    laShd_Factor__Maximum_pc = new QLabel(QStringLiteral("Maximum [%]"), this);
    laShd_Factor__Maximum_pc->setObjectName(QStringLiteral("laShd_Factor__Maximum_pc"));
    enShd_Factor_Max = MakeEdit("enShd_Factor_Max", 100, 1, 100);
    modes->addWidget(laShd_Factor__Minimum_pc, 2, 0);
    modes->addWidget(enShd_Factor_Min, 2, 1);
    modes->addWidget(laShd_Factor__Maximum_pc, 2, 2);
    modes->addWidget(enShd_Factor_Max, 2, 3);

    rb__ShadingCalc = new QRadioButton(QStringLiteral("Calculée [%]"), this);
    rb__ShadingCalc->setObjectName(QStringLiteral("rb__ShadingCalc"));
    // Never typed into. LoadControls and UpdateControls fill it from the binding's Compute.
    enCalculatedShading = MakeEdit("enCalculatedShading", 100, 1, 0);
    enCalculatedShading->setReadOnly(true);
    modes->addWidget(rb__ShadingCalc, 3, 0);
    modes->addWidget(enCalculatedShading, 3, 1);

    // The two sketches, each with its dimensions around it.
    auto* sketches = new QHBoxLayout;
    outer->addLayout(sketches, 1);
    // Captions get object names because Bind looks them up again by name with findChild. A renamed
    // caption must also be renamed in Bind's table.
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);   // the narrow columns under the sketches
        // Each caption stands right above its field or sketch.
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        return l;
    };

    auto* top = new QGridLayout;
    sketches->addLayout(top);
    top->addWidget(label("la__LateralFins", QStringLiteral("Ecrans latéraux")), 0, 0, 1, 5);
    // Passes highlight true, so the on-screen sketch shows the focused dimension in red. Width
    // comes before highlight and height last, matching DrawTopView's parameter order.
    pbTop = new TPaintBox([this](QPainter& p, int w, int h) { DrawTopView(p, w, true, h); }, this);
    pbTop->setObjectName(QStringLiteral("pbTop"));
    top->addWidget(pbTop, 1, 0, 1, 5);
    // Geometry figures use scale 100 with no decimals and max 0, so there is no upper limit. A
    // stored 1.2 shows as 120, in line with the cm captions.
    enShd_LFinLength = MakeEdit("enShd_LFinLength", 100, 0, 0);
    enShd_DeltaLFin = MakeEdit("enShd_DeltaLFin", 100, 0, 0);
    enShd_WinWidth = MakeEdit("enShd_WinWidth", 100, 0, 0);
    enShd_DeltaRFin = MakeEdit("enShd_DeltaRFin", 100, 0, 0);
    enShd_RFinLength = MakeEdit("enShd_RFinLength", 100, 0, 0);
    top->addWidget(label("la__Shd_LFinLength", QStringLiteral("Long. gauche [cm]")), 2, 0);
    top->addWidget(label("la__Shd_DeltaLFin", QStringLiteral("Dist. gauche [cm]")), 2, 1);
    top->addWidget(label("la__Shd_WinWidth", QStringLiteral("Larg. fenêtre [cm]")), 2, 2);
    top->addWidget(label("la__Shd_DeltaRFin", QStringLiteral("Dist. droite [cm]")), 2, 3);
    top->addWidget(label("la__Shd_RFinLength", QStringLiteral("Long. droite [cm]")), 2, 4);
    top->addWidget(enShd_LFinLength, 3, 0);
    top->addWidget(enShd_DeltaLFin, 3, 1);
    top->addWidget(enShd_WinWidth, 3, 2);
    top->addWidget(enShd_DeltaRFin, 3, 3);
    top->addWidget(enShd_RFinLength, 3, 4);
    top->setRowStretch(1, 1);   // the sketch takes the height the page gives

    auto* profile = new QGridLayout;
    sketches->addLayout(profile);
    profile->addWidget(label("la__OverhangAndHorizon", QStringLiteral("Surplomb et horizon")), 0, 0, 1, 4);
    pbProfile = new TPaintBox([this](QPainter& p, int w, int h) { DrawProfile(p, w, true, h); }, this);
    pbProfile->setObjectName(QStringLiteral("pbProfile"));
    profile->addWidget(pbProfile, 1, 0, 1, 4);
    enShd_WinHeight = MakeEdit("enShd_WinHeight", 100, 0, 0);
    enShd_DeltaH = MakeEdit("enShd_DeltaH", 100, 0, 0);
    enShd_OverhangLength = MakeEdit("enShd_OverhangLength", 100, 0, 0);
    // The horizon angle is unscaled, with one decimal, clamped to 0..90 degrees.
    enShd_horizonAngle = MakeEdit("enShd_horizonAngle", 1, 1, 90);
    profile->addWidget(label("la__Shd_WinHeight", QStringLiteral("Hauteur fenêtre [cm]")), 2, 0);
    profile->addWidget(label("la__Shd_DeltaH", QStringLiteral("Distance surplomb [cm]")), 2, 1);
    profile->addWidget(label("la__Shd_OverhangLength", QStringLiteral("Long. surplomb [cm]")), 2, 2);
    profile->addWidget(label("la__Shd_horizonAngle", QStringLiteral("Angle de l'horizon [°]")), 2, 3);
    profile->addWidget(enShd_WinHeight, 3, 0);
    profile->addWidget(enShd_DeltaH, 3, 1);
    profile->addWidget(enShd_OverhangLength, 3, 2);
    profile->addWidget(enShd_horizonAngle, 3, 3);
    profile->setRowStretch(1, 1);

    // All three options share one handler, which works out the mode from whichever option is
    // checked.
    for (QRadioButton* rb : {rb__ShadingFix, rb__ShadingVar, rb__ShadingCalc})
        connect(rb, &QRadioButton::clicked, this, [this] { rb__ShadingClick(); });

    using P = TShadowBinding;
    // Every edit writes back on textChanged. Only edits tied to a sketch get the event filter, so
    // eventFilter's cast to TNumericEdit and the focus highlight only ever concern geometry edits.
    const auto wire = [this](TNumericEdit* edit, P::Prop prop, QWidget* sketch) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit, prop, sketch] { ValueChange(prop, edit, sketch); });
        if (sketch)
            edit->installEventFilter(this);
    };
    wire(enShd_Factor, P::Factor, nullptr);
    wire(enShd_Factor_Min, P::Min, nullptr);
    wire(enShd_Factor_Max, P::Max, nullptr);
    wire(enShd_LFinLength, P::LFinLength, pbTop);
    wire(enShd_RFinLength, P::RFinLength, pbTop);
    wire(enShd_WinWidth, P::WinWidth, pbTop);
    wire(enShd_DeltaLFin, P::DeltaLFin, pbTop);
    wire(enShd_DeltaRFin, P::DeltaRFin, pbTop);
    wire(enShd_WinHeight, P::WinHeight, pbProfile);
    wire(enShd_DeltaH, P::DeltaH, pbProfile);
    wire(enShd_OverhangLength, P::OverhangLength, pbProfile);
    wire(enShd_horizonAngle, P::HorizonAngle, pbProfile);
}

// The minimum is always 0 whatever range the caller passes. The maximum and read-only state come
// from the arguments.
TNumericEdit* NewNumericField(QWidget* parent, const char* name, int decimals, double scale, TValueRange range,
                              double max, bool readOnly)
{
    auto* edit = new TNumericEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetValueType(vtFloat);
    edit->SetDecimal(decimals);
    edit->SetScaleValue(scale);
    edit->SetValueRange(range);
    edit->SetMinValue(0);
    edit->SetMaxValue(max);
    edit->setAlignment(Qt::AlignRight);
    edit->setReadOnly(readOnly);
    return edit;
}

// The tab widget is parented to the owner and placed in its client layout. The shading page gets a
// layout of its own so the frame fills it.
TShadowPages AddShadowPages(TfmElement* owner, QVBoxLayout* client)
{
    TShadowPages pages;
    pages.pcInfo = new QTabWidget(owner);
    pages.pcInfo->setObjectName(QStringLiteral("pcInfo"));
    client->addWidget(pages.pcInfo);
    pages.ts__General = new QWidget;
    pages.ts__General->setObjectName(QStringLiteral("ts__General"));
    pages.pcInfo->addTab(pages.ts__General, QStringLiteral("&Générales"));
    pages.ts__Shadow = new QWidget;
    pages.ts__Shadow->setObjectName(QStringLiteral("ts__Shadow"));
    pages.pcInfo->addTab(pages.ts__Shadow, QStringLiteral("&Fraction ombrée"));
    pages.fr__Shadow = new TfrShadow(owner, pages.ts__Shadow);
    (new QVBoxLayout(pages.ts__Shadow))->addWidget(pages.fr__Shadow);
    return pages;
}

// Every frame field is made with vrPositiveOrNull, parented to the frame and editable. Read-only
// is switched on afterwards where needed.
TNumericEdit* TfrShadow::MakeEdit(const char* name, double scale, int decimals, double max)
{
    return NewNumericField(this, name, decimals, scale, vrPositiveOrNull, max);
}

// The binding is replaced on every call. Fields are declared to the owner only on the first
// binding that has an element, so a later rebind changes getters and setters without declaring the
// fields twice.
void TfrShadow::Bind(const TShadowBinding& binding)
{
    const bool declared = Bound();
    m_b = binding;
    if (declared || !m_owner || !m_b.Element)
        return;
    using P = TShadowBinding;
    // Gives the property's key, or an empty string when its index is outside the element's
    // properties (for example -1). An empty key skips the declaration.
    const auto key = [this](P::Prop prop) {
        const int index = m_b.Properties[static_cast<std::size_t>(prop)];
        return index >= 0 && index < m_b.Element->PropertyCount() ? m_b.Element->PropertyInfo(index).Key : QString();
    };
    // The owner's fields of the element's properties: the mode named by the
    // page that holds the frame, each figure by the label above it (the
    // fixed fraction by its option).
    QWidget* page = this;
    // Climbs to the widget whose grandparent is a QTabWidget, which is the tab page itself, since
    // QTabWidget holds its pages in an internal stacked widget. With no tab widget above, it stops
    // at the topmost parent.
    while (page && page->parentWidget() && !qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
        page = page->parentWidget();
    // All three options share the Mode property, and the page rather than a label stands as their
    // caption.
    if (const QString mode = key(P::Mode); !mode.isEmpty())
        for (QRadioButton* option : {rb__ShadingFix, rb__ShadingVar, rb__ShadingCalc})
            m_owner->DeclareField(option, mode, page);
    const struct {
        TNumericEdit* field;
        P::Prop prop;
        const char* caption;
    } fields[] = {
        {enShd_Factor, P::Factor, "rb__ShadingFix"},
        {enShd_Factor_Min, P::Min, "laShd_Factor__Minimum_pc"},
        {enShd_Factor_Max, P::Max, "laShd_Factor__Maximum_pc"},
        {enShd_LFinLength, P::LFinLength, "la__Shd_LFinLength"},
        {enShd_DeltaLFin, P::DeltaLFin, "la__Shd_DeltaLFin"},
        {enShd_WinWidth, P::WinWidth, "la__Shd_WinWidth"},
        {enShd_DeltaRFin, P::DeltaRFin, "la__Shd_DeltaRFin"},
        {enShd_RFinLength, P::RFinLength, "la__Shd_RFinLength"},
        {enShd_WinHeight, P::WinHeight, "la__Shd_WinHeight"},
        {enShd_DeltaH, P::DeltaH, "la__Shd_DeltaH"},
        {enShd_OverhangLength, P::OverhangLength, "la__Shd_OverhangLength"},
        {enShd_horizonAngle, P::HorizonAngle, "la__Shd_horizonAngle"},
    };
    // If no child bears the caption's name, findChild gives nullptr and the field is declared
    // without a caption.
    for (const auto& f : fields)
        if (const QString figure = key(f.prop); !figure.isEmpty())
            m_owner->DeclareField(f.field, figure, findChild<QWidget*>(QLatin1String(f.caption)));
}

// A missing getter reads as 0. The Mode slot never has one, since the mode comes from GetMode.
double TfrShadow::Value(TShadowBinding::Prop prop) const
{
    const auto& g = m_b.Get[static_cast<std::size_t>(prop)];
    return g ? g() : 0.0;
}

void TfrShadow::LoadControls()
{
    if (!Bound())
        return;
    using P = TShadowBinding;
    enShd_Factor->SetValue(Value(P::Factor));
    enShd_Factor_Min->SetValue(Value(P::Min));
    enShd_Factor_Max->SetValue(Value(P::Max));
    // Without GetMode the mode counts as 1. Only 2 and 3 select the variable and computed options,
    // so any other value, such as 0, shows as fixed.
    const int mode = m_b.GetMode ? m_b.GetMode() : 1;
    rb__ShadingFix->setChecked(mode != 2 && mode != 3);
    rb__ShadingVar->setChecked(mode == 2);
    rb__ShadingCalc->setChecked(mode == 3);
    enShd_WinHeight->SetValue(Value(P::WinHeight));
    enShd_WinWidth->SetValue(Value(P::WinWidth));
    enShd_DeltaH->SetValue(Value(P::DeltaH));
    enShd_OverhangLength->SetValue(Value(P::OverhangLength));
    enShd_horizonAngle->SetValue(Value(P::HorizonAngle));
    enShd_DeltaLFin->SetValue(Value(P::DeltaLFin));
    enShd_DeltaRFin->SetValue(Value(P::DeltaRFin));
    enShd_LFinLength->SetValue(Value(P::LFinLength));
    enShd_RFinLength->SetValue(Value(P::RFinLength));
    enCalculatedShading->SetValue(m_b.Compute ? m_b.Compute() : 0.0);
}

// variableAllowed shows or hides the whole variable row. The mode then decides what is editable:
// the fixed factor for modes other than 2 and 3, the limits for 2, all nine geometry figures for
// 3.
void TfrShadow::UpdateControls(bool variableAllowed)
{
    if (!Bound())
        return;
    using P = TShadowBinding;
    for (QWidget* w : {static_cast<QWidget*>(rb__ShadingVar), static_cast<QWidget*>(laShd_Factor__Minimum_pc),
                       static_cast<QWidget*>(laShd_Factor__Maximum_pc), static_cast<QWidget*>(enShd_Factor_Min),
                       static_cast<QWidget*>(enShd_Factor_Max)})
        w->setVisible(variableAllowed);
    const int mode = m_b.GetMode ? m_b.GetMode() : 1;
    enShd_Factor->setEnabled(mode != 2 && mode != 3);
    enShd_Factor_Min->setEnabled(mode == 2);
    enShd_Factor_Max->setEnabled(mode == 2);
    for (TNumericEdit* e : {enShd_WinHeight, enShd_WinWidth, enShd_DeltaH, enShd_OverhangLength, enShd_horizonAngle,
                            enShd_DeltaLFin, enShd_DeltaRFin, enShd_LFinLength, enShd_RFinLength})
        e->setEnabled(mode == 3);

    // Colours each control from its property's cell. An index outside the element's properties, or
    // no element, gives colour 0.
    const auto colour = [this](QWidget* w, P::Prop prop) {
        const int index = m_b.Properties[static_cast<std::size_t>(prop)];
        unsigned rgb = 0;
        if (m_b.Element && index >= 0 && index < m_b.Element->PropertyCount())
            rgb = TdmHelvora::PropertyFontColor(m_b.Element->Cell(index));
        TfmElement::SetFontColor(w, rgb);
    };
    colour(rb__ShadingFix, P::Mode);
    colour(rb__ShadingVar, P::Mode);
    colour(rb__ShadingCalc, P::Mode);
    colour(enShd_Factor, P::Factor);
    colour(enShd_Factor_Min, P::Min);
    colour(enShd_Factor_Max, P::Max);
    colour(enShd_WinHeight, P::WinHeight);
    colour(enShd_WinWidth, P::WinWidth);
    colour(enShd_DeltaH, P::DeltaH);
    colour(enShd_OverhangLength, P::OverhangLength);
    colour(enShd_horizonAngle, P::HorizonAngle);
    colour(enShd_DeltaLFin, P::DeltaLFin);
    colour(enShd_DeltaRFin, P::DeltaRFin);
    colour(enShd_LFinLength, P::LFinLength);
    colour(enShd_RFinLength, P::RFinLength);
    // Recomputed on every update so the shown fraction follows each geometry edit.
    enCalculatedShading->SetValue(m_b.Compute ? m_b.Compute() : 0.0);
}

// Ignored while the owner loads, so filling the controls does not write back. The mode is 1 or 2
// for the first two options and 3 otherwise; the owner's UpdateControls then redoes enablement.
void TfrShadow::rb__ShadingClick()
{
    if (!Bound() || (m_owner && m_owner->Loading()))
        return;
    const int mode = rb__ShadingFix->isChecked() ? 1 : rb__ShadingVar->isChecked() ? 2 : 3;
    if (const auto& set = m_b.Set[TShadowBinding::Mode])
        set(Variant(mode), false, true, true);
    if (m_owner)
        m_owner->UpdateControls();
}

// Any text change arrives here, including changes made while the owner is loading. The Loading
// guard keeps those from being written to the element. After a user edit the value is stored, the
// sketch is redrawn and the owner refreshes.
void TfrShadow::ValueChange(TShadowBinding::Prop prop, TNumericEdit* edit, QWidget* sketch)
{
    if (!Bound() || (m_owner && m_owner->Loading()))
        return;
    if (const auto& set = m_b.Set[static_cast<std::size_t>(prop)])
        set(Variant(edit->asFloat()), false, true, true);
    if (sketch)
        RepaintSketch(sketch, false);
    if (m_owner)
        m_owner->UpdateControls();
}

void TfrShadow::RepaintSketch(QWidget* sketch, bool update)
{
    // update schedules a paint and repaint paints at once, so the sketch changes before control
    // returns. Every shown caller passes update as false.
    sketch->update();
    sketch->repaint();
    if (update && m_owner)
        m_owner->UpdateControls();
}

// Tracks which geometry edit has focus. A FocusOut clears the field only if it still holds that
// same edit, so a FocusIn that arrives first for the next edit is kept. The event is always passed
// on.
bool TfrShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* edit = static_cast<TNumericEdit*>(watched);
        if (event->type() == QEvent::FocusIn)
            m_focused = edit;
        else if (m_focused == edit)
            m_focused = nullptr;
        const bool topEdit = edit == enShd_LFinLength || edit == enShd_RFinLength || edit == enShd_WinWidth
            || edit == enShd_DeltaLFin || edit == enShd_DeltaRFin;
        // Redraws only the sketch that holds the dimension, so its highlight appears or goes away.
        // Any other edit counts as a profile edit.
        RepaintSketch(topEdit ? pbTop : pbProfile, false);
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrShadow::Focused(const TNumericEdit* edit, bool highlight) const { return highlight && m_focused == edit; }

// One scale fits the opening across the width. It shrinks if the taller fin would not fit the
// height. Example: w 200, h 140, width 1.2, distances 0.3 and 0.3, fins 0.5 and 0.4: s = 168/1.8 ≈
// 93.3 (110/0.5 = 220 is larger). Fins are then 47 and 37 px, xl = 44, xr = 156.
void TfrShadow::DrawTopView(QPainter& c, int w, bool highlight, int h) const
{
    using P = TShadowBinding;
    // A width of 0 or less is drawn as 1.5 so the opening never collapses.
    const double ww = Value(P::WinWidth) > 0 ? Value(P::WinWidth) : 1.5;
    const double dl = Value(P::DeltaLFin), dr = Value(P::DeltaRFin);
    const double ll = Value(P::LFinLength), rl = Value(P::RFinLength);
    const double span = dl + ww + dr;
    double s = span > 0 ? (w - 32) / span : 0;
    const double m = std::max(ll, rl);
    if (m != 0 && (h - 30) / m < s)
        s = (h - 30) / m;
    const int y0 = h - 30;
    const int lf = RoundEven(ll * s), rf = RoundEven(rl * s);
    const int xl = RoundEven(dl * s + 16), xr = RoundEven(w - 16 - dr * s);

    c.fillRect(QRect(0, 0, w, h), Qt::white);
    Hatched(c, false);
    // The wall stubs run from each canvas edge to the opening, between y0 and 14 px above the
    // bottom.
    Rect(c, -1, y0, xl, h - 14);
    Rect(c, xr, y0, w + 1, h - 14);

    if (Focused(enShd_WinWidth, highlight)) {
        c.setPen(kRed);
        c.setBrush(kRed);
    } else {
        c.setPen(Qt::black);
        c.setBrush(kAqua);
    }
    Rect(c, xl - 1, y0, xr + 1, h - 22);
    // Two casements opening inwards.
    const int u = (xr - xl) / 2;
    c.setPen(Qt::black);
    c.setBrush(Qt::NoBrush);
    c.drawArc(QRect(xl - u, y0 - u, 2 * u, 2 * u), 0, 90 * 16);
    c.drawArc(QRect(xr - u, y0 - u, 2 * u, 2 * u), 90 * 16, 90 * 16);
    c.drawLine(xl, y0, xl, y0 - u);
    c.drawLine(xr, y0, xr, y0 - u);

    Hatched(c, Focused(enShd_LFinLength, highlight));
    // The fins are 8 px wide at the canvas edges and rise lf or rf pixels above y0. Because Rect
    // excludes the second corner, their base sits exactly on y0.
    Rect(c, 8, y0 - lf, 16, h - 29);
    Hatched(c, Focused(enShd_RFinLength, highlight));
    Rect(c, w - 16, y0 - rf, w - 8, h - 29);

    // A distance is shown only while its edit has focus, as a 2 px red line just under the wall
    // line.
    if (Focused(enShd_DeltaLFin, highlight)) {
        c.setPen(QPen(kRed, 2));
        c.drawLine(16, h - 29, xl, h - 29);
    }
    if (Focused(enShd_DeltaRFin, highlight)) {
        c.setPen(QPen(kRed, 2));
        c.drawLine(xr, h - 29, w - 16, h - 29);
    }
}

// The scale puts window and overhang distance in 75 % of the height, limited so the overhang takes
// at most 60 % of the width. Example: w 200, h 160, height 1.2, distance 0.3, overhang 0.6: s =
// 80, yb = 140, yt = 44, yo = 20, xo = 72.
void TfrShadow::DrawProfile(QPainter& c, int w, bool highlight, int h) const
{
    using P = TShadowBinding;
    const double hw = Value(P::WinHeight) > 0 ? Value(P::WinHeight) : 1.5;
    const double dh = Value(P::DeltaH), ol = Value(P::OverhangLength);
    double s = (0.75 * h) / (dh + hw);
    if (ol > 0 && (0.6 * w) / ol < s)
        s = (0.6 * w) / ol;
    const int yb = RoundEven(h - h / 8.0);
    const int yt = yb - RoundEven(s * hw);
    const int yo = yt - RoundEven(dh * s);
    const int xo = RoundEven(ol * s) + 24;
    const int xr = w - 16;
    const double a = Value(P::HorizonAngle) * M_PI / 180.0;
    // yh is where the horizon line from the window base (x 24) meets x = xr: the rise is
    // tan(a)·(xr − 24). At 30° with w 200 that is 92, so yh = 48. Near 90° the block starts at the
    // top.
    const int yh = std::cos(a) < 0.01 ? -1 : yb - RoundEven(std::sin(a) * (xr - 24) / std::cos(a));
    // The ray's length is the canvas diagonal, so it crosses the canvas edge at any angle.
    const double d = std::hypot(static_cast<double>(w), static_cast<double>(h));
    const QPoint rayEnd(RoundEven(std::cos(a) * d) + 24, yb - RoundEven(std::sin(a) * d));

    c.fillRect(QRect(0, 0, w, h), Qt::white);
    Hatched(c, false);
    // The wall is drawn above the window top and below its base, leaving the opening between yt
    // and yb.
    Rect(c, 8, -1, 24, yt);
    Rect(c, 8, yb, 24, h + 1);

    Hatched(c, Focused(enShd_OverhangLength, highlight));
    // The overhang is an 8 px slab whose underside is at yo, reaching from the wall face (x 24) to
    // xo.
    Rect(c, 24, yo - 8, xo, yo);

    if (Focused(enShd_WinHeight, highlight)) {
        c.setPen(kRed);
        c.setBrush(kRed);
    } else {
        c.setPen(Qt::black);
        c.setBrush(kAqua);
    }
    Rect(c, 16, yt - 1, 24, yb + 1);

    c.setPen(Qt::black);
    c.setBrush(QColor(0xDD, 0xDD, 0xDD));
    // A grey block from xr to the right edge, its top at the horizon height, stands for the
    // obstruction.
    Rect(c, xr, yh, w + 1, h + 1);

    c.setPen(Focused(enShd_horizonAngle, highlight) ? kRed : QColor(0x66, 0x66, 0x66));
    // A horizontal line and the ray both start at the window base. The angle between them is the
    // horizon angle.
    c.drawLine(xr, yb, 24, yb);
    c.drawLine(QPoint(24, yb), rayEnd);

    // Only while the distance edit has focus, a 2 px red line joins the window top to the
    // overhang.
    if (Focused(enShd_DeltaH, highlight)) {
        c.setPen(QPen(kRed, 2));
        c.drawLine(24, yt, 24, yo);
    }
}
