// The modal wall-layer editor.
#include "ufmEditMaterials.h"
#include "model/ui/uGuiScreenFit.h"
#include "ufmElement.h"

#include "ufmMaterialSearch.h"
#include "ufmMaterialsResult.h"
#include "uNumericEdit.h"

#include "libraries/ui/uGuiMaterialsDraw.h"
#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"
#include "uHelpers.h"
#include "uMaths.h"
#include "uTranslater.h"
#include "envelope/uElemEnveloppe.h"
#include "shell/udmHelvora.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using window_texts::Tr;

namespace {

// Function-local static, so there is one runner per process, built on first call; an empty runner
// means the real dialog is used.
TWallLayersRunner& WallRunner()
{
    static TWallLayersRunner runner;
    return runner;
}
// As with the wall runner: while empty, RunSearch falls back to the material search dialog.
TfmEditMaterials::SearchRunner& SearchRunnerRef()
{
    static TfmEditMaterials::SearchRunner runner;
    return runner;
}
// While empty, printing opens the print preview; once set, it receives the prepared form instead.
TfmEditMaterials::SheetRunner& SheetRunnerRef()
{
    static TfmEditMaterials::SheetRunner runner;
    return runner;
}
// While empty, the table button opens TfmMaterialsResult; once set, it receives the form after the
// result table has been filled.
TfmEditMaterials::ResultRunner& ResultRunnerRef()
{
    static TfmEditMaterials::ResultRunner runner;
    return runner;
}

// The fallback is used when there is no core, no translater, or the translation comes back empty.
QString Resource(const QString& key, const QString& fallback)
{
    if (Core())
        if (TTranslater* tr = Core()->Translater()) {
            const QString text = tr->TranslateResource(key);
            if (!text.isEmpty())
                return text;
        }
    return fallback;
}

// Two decimals, as the numeric fields show numbers.
QString Format2(double v) { return FormatNumber(v, 2); }

// A material's fill: its colour, then its hatch in black.
void PaintMaterialSwatch(QPainter& painter, const QRect& rect, const TMaterial* material)
{
    // The colour is packed one byte per channel, red in bits 16 to 23; for example 0x804020 gives
    // red 128, green 64 and blue 32.
    const TColorRGB rgb = material->GetColor();
    painter.fillRect(rect, QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    const Qt::BrushStyle hatch = material->GetBrushStyle();
    // The hatch is drawn over the colour, so a material with a hatch shows both.
    if (hatch != Qt::NoBrush)
        painter.fillRect(rect, QBrush(Qt::black, hatch));
}

// The image starts white, so only the material's colour and hatch are drawn on a known background.
QImage SwatchPicture(const TMaterial* material, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintMaterialSwatch(painter, image.rect(), material);
    return image;
}

// Images go into the memory tables as PNG bytes, because the Graphic fields store blobs; PngImage
// reads them back.
QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An empty or unreadable blob gives a null image, which every caller checks before drawing.
QImage PngImage(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image;
}

// Each tree node stores its section number under RoleSection and a 1 under RoleIsLayer; the index
// inside the section is not stored and is worked out again by NodeLayer.
constexpr int RoleSection = Qt::UserRole;
constexpr int RoleIsLayer = Qt::UserRole + 1;

} // namespace

// The data module's list is preferred; without an instance, the envelope library is returned with
// its const removed so both paths give the same pointer type.
TMaterialList* LayerMaterialLibrary()
{
    if (TdmHelvora* dm = TdmHelvora::Instance())
        return &dm->Materials();
    return const_cast<TMaterialList*>(EnvelopeMaterialLibrary());
}

// Replacing the runner changes every later EditWallLayers call, not only the next one.
void SetWallLayersRunner(TWallLayersRunner runner) { WallRunner() = std::move(runner); }
void TfmEditMaterials::SetSearchRunner(SearchRunner runner) { SearchRunnerRef() = std::move(runner); }
void TfmEditMaterials::SetResultRunner(ResultRunner runner) { ResultRunnerRef() = std::move(runner); }
void TfmEditMaterials::SetSheetRunner(SheetRunner runner) { SheetRunnerRef() = std::move(runner); }

// When a runner is set, the whole call goes to it and no dialog is built.
bool EditWallLayers(const QString& title, unsigned char searchFlags, unsigned char flowKind,
                    TMaterialEditInfo& info, int& ventilated, int situation)
{
    if (WallRunner())
        return WallRunner()(title, searchFlags, flowKind, info, ventilated, situation);
    // Setup must run before exec: the first show calls FillLayerList, which lists the copied
    // sections.
    TfmEditMaterials form;
    form.Setup(title, searchFlags, flowKind, info, ventilated, situation);
    // On cancel, info and ventilated are left as they were and false is returned.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Result(info, ventilated);
    return true;
}

// ---- The drawing ---------------------------------------------------------------------------

TLayerDrawing::TLayerDrawing(TfmEditMaterials* form, QWidget* parent) : QWidget(parent), m_form(form)
{
    // The widget draws a cached image, so it only needs a white background and a minimum size.
    setObjectName(QStringLiteral("pbDraw"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMinimumSize(200, 150);
}

// Picture is rebuilt by RefreshResults; painting only copies it, and draws nothing while it is
// null.
void TLayerDrawing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!Picture.isNull())
        painter.drawImage(0, 0, Picture);
}

// The section image has the widget's own size, so every resize makes the form redraw it and refill
// LayerPositions.
void TLayerDrawing::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_form->RefreshResults();
}

void TLayerDrawing::mousePressEvent(QMouseEvent* event)
{
    // LayerAtX returns -1 outside every layer, for example before any drawing exists, and the
    // click is then ignored.
    const int layer = m_form->LayerAtX(static_cast<int>(event->position().x()));
    if (layer >= 0)
        m_form->SelectLayer(layer);
}

// A double click edits the current layer, which is the one a preceding single click selected.
void TLayerDrawing::mouseDoubleClickEvent(QMouseEvent*)
{
    m_form->acLayer__ModifyExecute();
}

// ---- The window ------------------------------------------------------------------------------

TfmEditMaterials::TfmEditMaterials(QWidget* parent)
    : QDialog(parent), kbmResultU(QStringLiteral("kbmResultU")), kbmMaterials(QStringLiteral("kbmMaterials")),
      kbmTitles(QStringLiteral("kbmTitles"))
{
    // Field order matters: appendRow fills the fields by position, so kbmMaterials rows are name,
    // thickness, picture, then the two figures.
    kbmMaterials.addField(QStringLiteral("MatName"), TFieldType::String, 255);
    kbmMaterials.addField(QStringLiteral("Thickness"), TFieldType::Float);
    kbmMaterials.addField(QStringLiteral("imBitmap"), TFieldType::Graphic);
    kbmMaterials.addField(QStringLiteral("uValue"), TFieldType::Float);
    kbmMaterials.addField(QStringLiteral("MuMin"), TFieldType::Float);
    for (const char* name : {"ApplicationNameVersion", "ApplicationOwner", "title", "certification",
                             "projectfilename", "titletempint", "titletempext", "stempint", "stempext",
                             "ftempint", "ftempext", "shumint", "shumext", "fhumint", "fhumext", "sU", "fU",
                             "risks"})
        kbmTitles.addField(QLatin1String(name), TFieldType::String, 255);
    kbmTitles.addField(QStringLiteral("imBitmap"), TFieldType::Graphic);
    kbmTitles.addField(QStringLiteral("imLogo"), TFieldType::Graphic);

    setObjectName(QStringLiteral("fmEditMaterials"));
    // idSlice is auto-incremented, which is why FillResultTables passes a null value first in each
    // row.
    kbmResultU.addField(QStringLiteral("idSlice"), TFieldType::AutoInc);
    kbmResultU.addField(QStringLiteral("Name"), TFieldType::String, 255);
    kbmResultU.addField(QStringLiteral("Temp"), TFieldType::Float);
    kbmResultU.addField(QStringLiteral("PH2O"), TFieldType::Float);
    kbmResultU.addField(QStringLiteral("PSat"), TFieldType::Float);

    // Layout top to bottom: layer buttons, layer list, conditions and results grid, section
    // drawing, legend, then the bottom buttons.
    auto* outer = new QVBoxLayout(this);

    // Layer actions: one row of buttons above the list.
    const auto action = [this](const QString& name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    acLayer__Add = action(QStringLiteral("acLayer__Add"), QStringLiteral("&Ajouter"));
    acLayer__Insert = action(QStringLiteral("acLayer__Insert"), QStringLiteral("&Inserer"));
    acLayer__Modify = action(QStringLiteral("acLayer__Modify"), QStringLiteral("&Modifier"));
    acLayer__Delete = action(QStringLiteral("acLayer__Delete"), QStringLiteral("&Effacer"));
    acLayer__MoveInter = action(QStringLiteral("acLayer__MoveInter"), QStringLiteral("Vers int."));
    acLayer__MoveExter = action(QStringLiteral("acLayer__MoveExter"), QStringLiteral("Vers ext."));
    auto* buttons = new QHBoxLayout;
    for (QAction* a : {acLayer__Add, acLayer__Insert, acLayer__Modify, acLayer__Delete, acLayer__MoveInter,
                       acLayer__MoveExter}) {
        auto* b = new QToolButton;
        b->setDefaultAction(a);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    outer->addLayout(buttons);
    // Moving toward the interior is delta -1 and toward the exterior is +1; MoveLayer wraps at
    // both ends.
    connect(acLayer__Add, &QAction::triggered, this, [this] { acLayer__AddExecute(); });
    connect(acLayer__Insert, &QAction::triggered, this, [this] { acLayer__InsertExecute(); });
    connect(acLayer__Modify, &QAction::triggered, this, [this] { acLayer__ModifyExecute(); });
    connect(acLayer__Delete, &QAction::triggered, this, [this] { acLayer__DeleteExecute(); });
    connect(acLayer__MoveInter, &QAction::triggered, this, [this] { MoveLayer(-1); });
    connect(acLayer__MoveExter, &QAction::triggered, this, [this] { MoveLayer(1); });

    vtSections = new QTreeWidget;
    vtSections->setObjectName(QStringLiteral("vtSections"));
    vtSections->setRootIsDecorated(false);
    vtSections->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtSections->setColumnCount(7);
    vtSections->setHeaderLabels({Resource(QStringLiteral("fld_Thickness"), QStringLiteral("Epaisseur")) + QStringLiteral(" [cm]"),
                                 Resource(QStringLiteral("fld_matName"), QStringLiteral("Matériel")),
                                 Resource(QStringLiteral("fld_Conductivity"), QStringLiteral("Conductivité")),
                                 Resource(QStringLiteral("fld_Emissivity"), QStringLiteral("Emissivité")),
                                 Resource(QStringLiteral("fld_Mu_Min"), QStringLiteral("µ min")),
                                 Resource(QStringLiteral("fld_Mu_Max"), QStringLiteral("µ max")),
                                 Tr(QStringLiteral("BrushFill"), QStringLiteral("Image"))});
    // Column 3 holds the emissivity; ShowNode still fills it even though it is hidden.
    vtSections->setColumnHidden(3, true);
    // The material's name takes the room the figures leave.
    vtSections->header()->setStretchLastSection(false);
    // Every column fits its contents except column 1, the name, which stretches over the room left
    // after the others are sized.
    vtSections->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    vtSections->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    outer->addWidget(vtSections, 1);
    connect(vtSections, &QTreeWidget::itemDoubleClicked, this, [this] { acLayer__ModifyExecute(); });

    // Conditions and results.
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    const auto label = [](const QString& name, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(name);
        return l;
    };
    // Humidity fields are scaled by 100 and kept between 0 and 100; temperature fields are limited
    // to -273..200.
    const auto condition = [](const QString& name, bool humidity) {
        auto* e = new TNumericEdit;
        e->setObjectName(name);
        e->SetValueType(vtFloat);
        e->SetDecimal(-2);
        if (humidity) {
            e->SetScaleValue(100);
            e->SetMaxValue(100);
            e->SetValueRange(vrPositiveOrNull);
        } else {
            e->SetMinValue(-273);
            e->SetMaxValue(200);
        }
        return e;
    };
    la__Interior = label(QStringLiteral("la__Interior"), QStringLiteral("Interieur"));
    la__Exterior = label(QStringLiteral("la__Exterior"), QStringLiteral("Exterieur"));
    la__Temperature__int = label(QStringLiteral("la__Temperature__int"), QStringLiteral("Température [°C]"));
    la__Temperature__ext = label(QStringLiteral("la__Temperature__ext"), QStringLiteral("Température [°C]"));
    la__RelativeHumidity__int = label(QStringLiteral("la__RelativeHumidity__int"), QStringLiteral("Humidité relative [%]"));
    la__RelativeHumidity__ext = label(QStringLiteral("la__RelativeHumidity__ext"), QStringLiteral("Humidité relative [%]"));
    enTempInt = condition(QStringLiteral("enTempInt"), false);
    enTempExt = condition(QStringLiteral("enTempExt"), false);
    enHRInt = condition(QStringLiteral("enHRInt"), true);
    enHRExt = condition(QStringLiteral("enHRExt"), true);
    grid->addWidget(la__Interior, 0, 0, 1, 2);
    grid->addWidget(la__Temperature__int, 1, 0);
    grid->addWidget(enTempInt, 1, 1);
    grid->addWidget(la__RelativeHumidity__int, 2, 0);
    grid->addWidget(enHRInt, 2, 1);
    grid->addWidget(la__Exterior, 0, 2, 1, 2);
    grid->addWidget(la__Temperature__ext, 1, 2);
    grid->addWidget(enTempExt, 1, 3);
    grid->addWidget(la__RelativeHumidity__ext, 2, 2);
    grid->addWidget(enHRExt, 2, 3);
    la__UValue = label(QStringLiteral("la__UValue"), QStringLiteral("Coefficient U [W/(m²·K)]"));
    enUValue = new TNumericEdit;
    enUValue->setObjectName(QStringLiteral("enUValue"));
    enUValue->SetValueType(vtFloat);
    enUValue->setReadOnly(true);
    grid->addWidget(la__UValue, 3, 0);
    grid->addWidget(enUValue, 3, 1);
    // enRsi and enRSE are plain labels; RefreshResults writes the surface resistances into them as
    // text.
    enRsi = label(QStringLiteral("enRsi"), QString());
    enRSE = label(QStringLiteral("enRSE"), QString());
    grid->addWidget(label(QStringLiteral("laRsi"), QStringLiteral("Rsi:")), 4, 0);
    grid->addWidget(enRsi, 4, 1);
    grid->addWidget(label(QStringLiteral("laRse"), QStringLiteral("Rse:")), 4, 2);
    grid->addWidget(enRSE, 4, 3);
    grid->addWidget(label(QStringLiteral("laRUnit"), QStringLiteral("[m²K/W]")), 4, 4);
    laExtType = label(QStringLiteral("laExtType"), QString());
    grid->addWidget(laExtType, 5, 0, 1, 2);
    cb__VentilatedWall = new QCheckBox(QStringLiteral("Mur très ventilé"));
    cb__VentilatedWall->setObjectName(QStringLiteral("cb__VentilatedWall"));
    grid->addWidget(cb__VentilatedWall, 5, 2, 1, 2);
    laCondensationRisk = label(QStringLiteral("laCondensationRisk"), QString());
    laCondensationRisk->setStyleSheet(QStringLiteral("color: red"));
    // Hidden until RefreshResults finds a condensation risk.
    laCondensationRisk->hide();
    grid->addWidget(laCondensationRisk, 6, 0, 1, 5);

    // The drawing keeps a pointer back to this form to ask for redraws, layer hit tests and edits.
    pbDraw = new TLayerDrawing(this);
    outer->addWidget(pbDraw, 1);
    auto* legend = new QHBoxLayout;
    const auto swatch = [&](const QString& colour, const QString& name, const QString& text) {
        auto* s = new QLabel;
        s->setFixedSize(16, 10);
        s->setStyleSheet(QStringLiteral("background: ") + colour);
        legend->addWidget(s);
        legend->addWidget(label(name, text));
    };
    swatch(QStringLiteral("red"), QStringLiteral("la__Temperature"), QStringLiteral("Température [°C]"));
    swatch(QStringLiteral("navy"), QStringLiteral("la__PressSat"), QStringLiteral("Press. de saturation [Pa]"));
    swatch(QStringLiteral("#8971FD"), QStringLiteral("la__waterPress"), QStringLiteral("Pression de l'eau [Pa]"));
    legend->addStretch();
    outer->addLayout(legend);

    auto* bottom = new QHBoxLayout;
    bb__table = new QPushButton(QStringLiteral("&Tableau"));
    bb__table->setObjectName(QStringLiteral("bb__table"));
    bb__Print = new QPushButton(QStringLiteral("&Imprimer"));
    bb__Print->setObjectName(QStringLiteral("bb__Print"));
    bb__Ok = new QPushButton(QStringLiteral("&Ok"));
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"));
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bottom->addWidget(bb__table);
    bottom->addWidget(bb__Print);
    bottom->addStretch();
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__Cancel);
    outer->addLayout(bottom);
    connect(bb__Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bb__table, &QPushButton::clicked, this, [this] { bb__tableClick(); });
    connect(bb__Print, &QPushButton::clicked, this, [this] { bb__PrintClick(); });

    // The checkbox only changes Ventilated and recomputes; RefreshResults then sets the box again
    // from Ventilated.
    connect(cb__VentilatedWall, &QCheckBox::clicked, this, [this](bool on) {
        Ventilated = on ? 1 : 0;
        RefreshResults();
    });
    // While Loading, these edits do not recompute, so the SetValue calls in Setup stay quiet until
    // the list is filled.
    for (TNumericEdit* e : {enTempInt, enTempExt, enHRInt, enHRExt})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!Loading)
                RefreshResults();
        });

    LayerPositions.clear();
    // Loading stays true until FillLayerList runs on the first show; until then RefreshResults and
    // FillResultTables do nothing.
    Loading = true;
    if (Core())
        if (TTranslater* tr = Core()->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
    // Set after TranslateForm so this text comes from the Tr key and not from the form
    // translation.
    laCondensationRisk->setText(
        Tr(QStringLiteral("RisksCond"), QStringLiteral("Dans l'élément il y a des risques de condensation.")));
    Title.clear();
    bb__Print->show();
    ResizeWithinScreen(this, QSize(720, 600));
    OpenInFreeArea(this);
}

TfmEditMaterials::~TfmEditMaterials()
{
    Sections.clear();
}

void TfmEditMaterials::Setup(const QString& title, unsigned char searchFlags, unsigned char flowKind,
                             const TMaterialEditInfo& info, int ventilated, int situation)
{
    // The form works on its own copy of the sections; info only changes when Result copies them
    // back after acceptance.
    Sections = CopyMatSections(info.Sections);
    enHRInt->SetValue(info.RHi);
    enHRExt->SetValue(info.RHe);
    enTempInt->SetValue(info.Ti);
    enTempExt->SetValue(info.Te);
    FlowKind = flowKind;
    Situation = situation;
    Title = title;
    SearchFlags = searchFlags;
    Ventilated = ventilated;
    setWindowTitle(title);
    static const char* const keys[5][2] = {{"against_0_Enveloppe", "contre extérieur"},
                                           {"against_1_Enveloppe", "contre terre"},
                                           {"against_2_Enveloppe", "contre non chauffé"},
                                           {"against_3_Enveloppe", "contre zone"},
                                           {"against_4_Enveloppe", "contre un bâtiment voisin chauffé"}};
    // Situations outside 0..4 leave laExtType empty; the same number also picks the exterior
    // surface resistance in RefreshResults.
    if (situation >= 0 && situation <= 4) {
        // The envelope editor's own texts of the situation, under their keys.
        const QString key = QLatin1String(keys[situation][0]);
        const QString french = QString::fromUtf8(keys[situation][1]);
        laExtType->setText(Core() ? Core()->TranslateKey(key, french) : french);
    }
}

void TfmEditMaterials::Result(TMaterialEditInfo& info, int& ventilated) const
{
    // info is cleared first, so anything set before it that is not written here is reset.
    ClearMaterialEditInfo(info);
    info.Sections = CopyMatSections(Sections);
    info.RHi = enHRInt->asFloat();
    info.RHe = enHRExt->asFloat();
    info.Ti = enTempInt->asFloat();
    info.Te = enTempExt->asFloat();
    ventilated = Ventilated;
}

void TfmEditMaterials::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first programmatic show fills the list: FillLayerList clears Loading, so later
    // shows skip this.
    if (!event->spontaneous() && Loading)
        FillLayerList();
}

// ---- The list -----------------------------------------------------------------------------

void TfmEditMaterials::FillLayerList()
{
    vtSections->clear();
    // A layer without material cannot be stored and is not listed: it is
    // dropped here so that every node stands for one record.
    for (TMatSection& section : Sections)
        section.erase(std::remove_if(section.begin(), section.end(),
                                     [](const TMatLayer& l) { return l.Material == nullptr; }),
                      section.end());
    // One node per stored layer, in section order; ShowNode then reads each node's layer back
    // through NodeLayer.
    for (int s = 0; s < static_cast<int>(Sections.size()); ++s)
        for (std::size_t i = 0; i < Sections[static_cast<std::size_t>(s)].size(); ++i) {
            auto* node = new QTreeWidgetItem(vtSections);
            node->setData(0, RoleIsLayer, 1);
            node->setData(0, RoleSection, s);
            ShowNode(node);
        }
    for (int c = 0; c < vtSections->columnCount(); ++c)   // the names and heads readable
        vtSections->resizeColumnToContents(c);
    // Loading is cleared before selecting and refreshing, or RefreshResults would return at once
    // and nothing would be computed.
    Loading = false;
    if (vtSections->topLevelItemCount() > 0)
        vtSections->setCurrentItem(vtSections->topLevelItem(0));
    RefreshResults();
}

// The index is the number of earlier top-level nodes with the same section; with nodes in sections
// 0, 1, 0, the third node is section 0, index 1.
bool TfmEditMaterials::NodeLayer(const QTreeWidgetItem* node, int& section, int& index) const
{
    if (!node || node->data(0, RoleIsLayer).toInt() != 1)
        return false;
    section = node->data(0, RoleSection).toInt();
    index = 0;
    for (int i = 0; i < vtSections->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* n = vtSections->topLevelItem(i);
        if (n == node)
            return section >= 0 && section < static_cast<int>(Sections.size())
                && index < static_cast<int>(Sections[static_cast<std::size_t>(section)].size());
        if (n->data(0, RoleSection).toInt() == section)
            ++index;
    }
    return false;
}

// The outputs are reset first, so a caller gets a null material and zero thickness when the node
// is not a layer.
bool TfmEditMaterials::LayerAt(const QTreeWidgetItem* node, TMaterial*& material, double& thickness) const
{
    int s = 0;
    int i = 0;
    material = nullptr;
    thickness = 0;
    if (!NodeLayer(node, s, i))
        return false;
    const TMatLayer& layer = Sections[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)];
    material = layer.Material;
    thickness = layer.Thickness;
    // A material with its own positive thickness overrides the stored layer thickness; ShowNode
    // marks such values in italics.
    if (material && material->GetThickness() > 0)
        thickness = material->GetThickness();
    return true;
}

void TfmEditMaterials::ShowNode(QTreeWidgetItem* node) const
{
    TMaterial* m = nullptr;
    double thickness = 0;
    LayerAt(node, m, thickness);
    // All cells and the swatch are cleared first, so a node whose layer cannot be read shows blank
    // rather than stale values.
    for (int c = 0; c < 7; ++c)
        node->setText(c, QString());
    node->setData(6, Qt::DecorationRole, QVariant());
    if (!m)
        return;
    // Stored thickness is in metres and the column is in centimetres: 0.25 is shown as 25 with two
    // decimals.
    node->setText(0, Format2(thickness * 100));
    QFont font = node->font(0);
    font.setItalic(m->GetThickness() > 0);
    node->setFont(0, font);
    node->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    node->setText(1, m->DisplayName());
    node->setText(2, FormatNumber(m->GetConductivity(), 3));
    node->setText(3, Format2(m->GetEmissivity()));
    node->setText(4, Format2(m->GetMuMin()));
    node->setText(5, Format2(m->GetMuMax()));
    for (int c : {2, 4, 5})
        node->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    node->setData(6, Qt::DecorationRole, QPixmap::fromImage(SwatchPicture(m, 48, 12)));
}

int TfmEditMaterials::SelectedLayer() const
{
    // This is the top-level row, which counts nodes of every section, not the index inside one
    // section.
    return vtSections->currentItem() ? vtSections->indexOfTopLevelItem(vtSections->currentItem()) : -1;
}

void TfmEditMaterials::SelectLayer(int index)
{
    if (index >= 0 && index < vtSections->topLevelItemCount())
        vtSections->setCurrentItem(vtSections->topLevelItem(index));
}

int TfmEditMaterials::LayerAtX(int x) const
{
    // Only section 0 is hit-tested, and a layer matches only strictly between two drawn positions:
    // with positions 0, 100, 250, x = 120 gives layer 1 and x = 100 gives -1.
    const int count = Sections.empty() ? 0 : static_cast<int>(Sections[0].size());
    for (int i = 0; i + 1 < LayerPositions.size() && i < count; ++i)
        if (LayerPositions[i] < x && x < LayerPositions[i + 1])
            return i;
    return -1;
}

// ---- Layer operations ---------------------------------------------------------------------------

bool TfmEditMaterials::RunSearch(TMaterial*& material, double& thickness)
{
    // Both paths take material and thickness in and out, so Modify can start the search on the
    // current layer.
    if (SearchRunnerRef())
        return SearchRunnerRef()(SearchFlags, material, thickness);
    return SearchLayerMaterial(SearchFlags, material, thickness, Title);
}

void TfmEditMaterials::InsertLayer(QTreeWidgetItem* node, bool insertBefore, int section, int index,
                                   TMaterial* material, double thickness, bool select)
{
    // Sections grows as needed, so inserting into a section past the end creates the empty
    // sections before it.
    if (static_cast<int>(Sections.size()) < section + 1)
        Sections.resize(static_cast<std::size_t>(section) + 1);
    TMatSection& records = Sections[static_cast<std::size_t>(section)];
    // Out-of-range indexes are clamped: Add passes the node count, which for three layers is 3 and
    // appends at the end.
    index = qBound(0, index, static_cast<int>(records.size()));
    records.insert(records.begin() + index, TMatLayer{material, thickness});
    auto* added = new QTreeWidgetItem;
    added->setData(0, RoleIsLayer, 1);
    added->setData(0, RoleSection, section);
    // The new node goes before the given node in the tree so that, counted by NodeLayer, it gets
    // the same index as its record.
    if (insertBefore && node)
        vtSections->insertTopLevelItem(vtSections->indexOfTopLevelItem(node), added);
    else
        vtSections->addTopLevelItem(added);
    ShowNode(added);
    if (select)
        vtSections->setCurrentItem(added);
}

void TfmEditMaterials::acLayer__AddExecute()
{
    TMaterial* material = nullptr;
    double thickness = 0;
    if (RunSearch(material, thickness)) {
        // Add always targets section 0 and the end of the list.
        InsertLayer(nullptr, false, 0, vtSections->topLevelItemCount(), material, thickness, true);
        vtSections->setFocus();
    }
    RefreshResults();
}

void TfmEditMaterials::acLayer__InsertExecute()
{
    QTreeWidgetItem* node = vtSections->currentItem();
    int s = 0;
    int i = 0;
    // Insert needs a current layer node; without one the search is not even opened.
    if (!NodeLayer(node, s, i))
        return;
    TMaterial* material = nullptr;
    double thickness = 0;
    if (RunSearch(material, thickness))
        InsertLayer(node, true, s, i, material, thickness, true);
    RefreshResults();
}

void TfmEditMaterials::acLayer__ModifyExecute()
{
    QTreeWidgetItem* node = vtSections->currentItem();
    int s = 0;
    int i = 0;
    if (!NodeLayer(node, s, i))
        return;
    TMaterial* material = nullptr;
    double thickness = 0;
    // The current material and thickness seed the search, so a cancelled search leaves the layer
    // as it was.
    LayerAt(node, material, thickness);
    if (RunSearch(material, thickness)) {
        TMatLayer& layer = Sections[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)];
        layer.Material = material;
        layer.Thickness = thickness;
        ShowNode(node);
        vtSections->setFocus();
    }
    RefreshResults();
}

void TfmEditMaterials::acLayer__DeleteExecute()
{
    QTreeWidgetItem* node = vtSections->currentItem();
    int s = 0;
    int i = 0;
    if (!NodeLayer(node, s, i))
        return;
    const int row = vtSections->indexOfTopLevelItem(node);
    // The row below, or else the row above, becomes current before the node is deleted, so the
    // selection does not vanish with it.
    QTreeWidgetItem* next = vtSections->topLevelItem(row + 1);
    if (!next)
        next = row > 0 ? vtSections->topLevelItem(row - 1) : nullptr;
    if (next)
        vtSections->setCurrentItem(next);
    TMatSection& records = Sections[static_cast<std::size_t>(s)];
    // The record is erased before the node, while the index from NodeLayer still matches.
    records.erase(records.begin() + i);
    delete node;
    RefreshResults();
}

void TfmEditMaterials::MoveLayer(int delta)
{
    QTreeWidgetItem* node = vtSections->currentItem();
    int s = 0;
    int i = 0;
    if (!NodeLayer(node, s, i))
        return;
    TMatSection& records = Sections[static_cast<std::size_t>(s)];
    const int count = static_cast<int>(records.size());
    // Moves wrap around: in a section of 3, moving the first layer toward the interior puts it
    // last, and the last toward the exterior puts it first.
    int target = i + delta;
    if (target < 0)
        target = count - 1;
    else if (target >= count)
        target = 0;
    const TMatLayer moved = records[static_cast<std::size_t>(i)];
    records.erase(records.begin() + i);
    records.insert(records.begin() + target, moved);
    // The nodes of the section show the records in order again.
    int k = 0;
    QTreeWidgetItem* selected = nullptr;
    for (int r = 0; r < vtSections->topLevelItemCount(); ++r) {
        QTreeWidgetItem* n = vtSections->topLevelItem(r);
        if (n->data(0, RoleSection).toInt() != s)
            continue;
        ShowNode(n);
        if (k == target)
            selected = n;
        ++k;
    }
    if (selected)
        vtSections->setCurrentItem(selected);
    RefreshResults();
}

// ---- Results --------------------------------------------------------------------------------------

TMaterialsDef TfmEditMaterials::CurrentLayers() const { return TMaterialsDef::CreateFromSections(Sections); }

// The profile is reset first, so callers never read values from an earlier layer set; -1 means
// there are no layers.
double TfmEditMaterials::ComputeProfile(TMaterialsDef& layers, TWallProfile& profile) const
{
    profile = TWallProfile();
    if (layers.Count() == 0)
        return -1;
    return layers.ComputeUValue(Situation, FlowKind, enTempInt->asFloat(), enTempExt->asFloat(),
                                enHRInt->asFloat(), enHRExt->asFloat(), profile, Ventilated == 1);
}

void TfmEditMaterials::ShowUValue(double u)
{
    // Without layers (or without a result) there is no U to show.
    if (u < 0)
        enUValue->clear();
    else
        enUValue->SetValue(u);
}

void TfmEditMaterials::RefreshResults()
{
    if (Loading)
        return;
    // The layer definition is rebuilt from Sections on every call, so it always matches the
    // current list.
    TMaterialsDef layers = CurrentLayers();
    UValue = ComputeProfile(layers, Profile);
    ShowUValue(UValue);

    // Surface resistances as the physics took them; without layers as it
    // would take them.
    double rsi = FlowKind == hfUpward ? TMaterialsDef::RsiUpward
        : FlowKind == hfDownward            ? TMaterialsDef::RsiDownward
                                            : TMaterialsDef::RsiHorizontal;
    double rse = TMaterialsDef::RseOther;
    // Situation 1 has no exterior resistance; situation 0 uses the interior value when the wall is
    // ventilated and the outdoor value otherwise; any other situation uses RseOther.
    if (Situation == 1)
        rse = 0;
    else if (Situation == 0)
        rse = Ventilated == 1 ? rsi : TMaterialsDef::RseOutdoor;
    if (layers.Count() > 0 && UValue >= 0) {
        rsi = Profile.Rsi;
        rse = Profile.Rse;
    }

    // Positions are cleared first and only refilled by a drawing, so with a zero-sized widget or
    // no result every click finds no layer.
    LayerPositions.clear();
    pbDraw->Picture = QImage();
    if (pbDraw->width() > 0 && pbDraw->height() > 0) {
        QImage image(pbDraw->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        if (layers.Count() > 0 && UValue >= 0) {
            QPainter painter(&image);
            DrawMaterialsSection(painter, layers, image.width(), image.height(), enTempInt->asFloat(),
                                 enTempExt->asFloat(), Profile.Tsi, Profile.psatSi, Profile.pi, Profile.pe,
                                 Profile.psatSe, LayerPositions);
        }
        pbDraw->Picture = image;
        pbDraw->update();
    }

    cb__VentilatedWall->setChecked(Ventilated == 1);
    // The ventilated choice only applies to situation 0, and the box is hidden for all others.
    cb__VentilatedWall->setVisible(Situation == 0);
    enRsi->setText(QString::number(rsi));
    enRSE->setText(QString::number(rse));
    // Without layers or a result, no risk is shown, whatever the conditions.
    const bool risk = layers.Count() > 0 && UValue >= 0
        && layers.HasCondensationRisk(enTempExt->asFloat(), enHRExt->asFloat(), Profile.psatSi, Profile.pi);
    laCondensationRisk->setVisible(risk);
}

// Fills the result rows, and the print rows when given a table, from a fresh computation; risk
// reports any point where the water pressure exceeds the saturation pressure.
void TfmEditMaterials::FillResultTables(TMemTable* resultTable, TMemTable* printTable, bool& risk)
{
    risk = false;
    // While Loading, it returns before clearing, so the tables keep their previous rows and risk
    // is false.
    if (Loading)
        return;
    if (resultTable)
        resultTable->clearRows();
    if (printTable)
        printTable->clearRows();
    TMaterialsDef layers = CurrentLayers();
    TWallProfile p;
    const double u = ComputeProfile(layers, p);
    ShowUValue(u);
    const double ti = enTempInt->asFloat();
    const double te = enTempExt->asFloat();
    const double rhi = enHRInt->asFloat();
    const double rhe = enHRExt->asFloat();
    // Rows are interior, boundary layer, each layer, then exterior; a null table skips the rows
    // but the risk checks still run.
    const auto row = [&](const QString& name, double t, double ph2o, double psat) {
        if (resultTable)
            resultTable->appendRow({Variant::Null(), Variant(name), Variant(t), Variant(ph2o), Variant(psat)});
    };
    if (layers.Count() > 0 && u >= 0) {
        // The interior vapour pressure is psat times relative humidity, rounded to one decimal:
        // with psat 2000 and rhi 0.5 it is 1000.0.
        row(Tr(QStringLiteral("MatRes1"), QStringLiteral("Intérieur")), ti,
            RoundDigits(SaturationVapourPressure(ti) * rhi, 1), RoundDigits(SaturationVapourPressure(ti), 1));
        row(Tr(QStringLiteral("MatRes2"), QStringLiteral("Couche limite")), p.Tsi, p.pi, p.psatSi);
        if (p.psatSi < p.pi)
            risk = true;
        for (int i = 0; i < layers.Count(); ++i) {
            const TMaterialRef& layer = layers.Layer(i);
            row(layer.Material ? layer.Material->DisplayName() : QString(), layer.Temperature, layer.Pressure,
                layer.PSat);
            if (layer.PSat < layer.Pressure)
                risk = true;
            if (printTable && layer.Material) {
                // The print row puts the conductivity in the uValue field and the mean µ in the
                // MuMin field; PaintSheet prints them under λ and µ.
                const int row = printTable->appendRow({Variant(layer.Material->DisplayName()),
                                                       Variant(layer.GetThickness()), Variant::Null(),
                                                       Variant(layer.Material->GetConductivity()),
                                                       Variant(layer.Material->GetMuMean())});
                printTable->setBlob(row, QStringLiteral("imBitmap"), PngBytes(SwatchPicture(layer.Material, 100, 30)));
            }
        }
        row(Tr(QStringLiteral("MatRes3"), QStringLiteral("Extérieur")), RoundDigits(te, 1),
            RoundDigits(SaturationVapourPressure(te) * rhe, 1), RoundDigits(SaturationVapourPressure(te), 1));
    }
    // This check runs even without layers; with a positive saturation pressure it is true exactly
    // when rhe is above 1.
    if (SaturationVapourPressure(te) * rhe > SaturationVapourPressure(te))
        risk = true;
}

void TfmEditMaterials::bb__tableClick()
{
    bool risk = false;
    // Only the result table is filled here; the print tables are left as they were.
    FillResultTables(&kbmResultU, nullptr, risk);
    if (ResultRunnerRef()) {
        ResultRunnerRef()(*this);
        return;
    }
    TfmMaterialsResult result(this);
    if (Core())
        if (TTranslater* tr = Core()->Translater())
            TGuiTranslater(*tr).TranslateForm(&result);
    result.ShowTable(kbmResultU);
    result.exec();
}

void TfmEditMaterials::bb__PrintClick()
{
    // PrepareSheet fails only while Loading; after that, the sheet tables hold a fresh copy of the
    // results.
    if (!PrepareSheet())
        return;
    if (SheetRunnerRef()) {
        SheetRunnerRef()(*this);
        return;
    }
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Margins in millimetres: 10 left, 20 top, 20 right, 10 bottom.
    printer.setPageMargins(QMarginsF(10, 20, 20, 10), QPageLayout::Millimeter);
    printer.setDocName(SafeFileName(Title));
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        QPainter painter(p);
        // The painter's origin is the top-left of the printable area, so the paint rectangle is
        // moved to start at 0,0.
        PaintSheet(painter, p->pageLayout().paintRectPixels(p->resolution()).translated(
                                -p->pageLayout().paintRectPixels(p->resolution()).topLeft()));
    });
    preview.exec();
}

bool TfmEditMaterials::PrepareSheet()
{
    // Both sheet tables are cleared before filling, so kbmTitles holds exactly one row, the one
    // PaintSheet reads as row 0.
    kbmTitles.clearRows();
    kbmMaterials.clearRows();
    bool risk = false;
    FillResultTables(&kbmResultU, &kbmMaterials, risk);
    if (Loading)
        return false;
    TdmHelvora* dm = TdmHelvora::Instance();
    const int row = kbmTitles.appendRow();
    const auto set = [&](const char* field, const QString& text) { kbmTitles.setText(row, QLatin1String(field), text); };
    set("ApplicationNameVersion", dm ? dm->SoftwareLine() : QString());
    set("ApplicationOwner", dm ? dm->OwnerLine() : QString());
    set("projectfilename", dm ? dm->FileLine(dm->ProjectFileName()) : QString());
    set("title", Title);
    set("certification", dm ? dm->CertificationText() : QString());
    set("titletempint", la__Interior->text());
    set("titletempext", la__Exterior->text());
    set("stempint", la__Temperature__int->text());
    set("stempext", la__Temperature__ext->text());
    set("shumint", la__RelativeHumidity__int->text());
    set("shumext", la__RelativeHumidity__ext->text());
    set("sU", la__UValue->text());
    set("ftempint", enTempInt->text());
    set("ftempext", enTempExt->text());
    set("fhumint", enHRInt->text());
    set("fhumext", enHRExt->text());
    set("fU", enUValue->text());
    set("risks", risk ? laCondensationRisk->text() : QString());
    const QIcon logo = QApplication::windowIcon();
    if (!logo.isNull())
        kbmTitles.setBlob(row, QStringLiteral("imLogo"), PngBytes(logo.pixmap(64, 64).toImage()));

    // The section as on screen, 612 pixels wide.
    TMaterialsDef layers = CurrentLayers();
    TWallProfile p;
    const double u = ComputeProfile(layers, p);
    // The height keeps the on-screen aspect ratio: a 400 × 200 drawing gives 612 × 306; with no
    // width yet it uses 300.
    const int height = pbDraw->width() > 0 ? qMax(1, 612 * pbDraw->height() / pbDraw->width()) : 300;
    QImage picture(612, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (layers.Count() > 0 && u >= 0) {
        QPainter painter(&picture);
        // These positions are thrown away, so printing never changes LayerPositions used for
        // clicks on screen.
        QVector<int> positions;
        DrawMaterialsSection(painter, layers, picture.width(), picture.height(), enTempInt->asFloat(),
                             enTempExt->asFloat(), p.Tsi, p.psatSi, p.pi, p.pe, p.psatSe, positions);
    }
    kbmTitles.setBlob(row, QStringLiteral("imBitmap"), PngBytes(picture));
    return true;
}

void TfmEditMaterials::PaintSheet(QPainter& painter, const QRect& page) const
{
    // Without a prepared title row there is nothing to print and the page stays empty.
    if (kbmTitles.rowCount() == 0)
        return;
    const auto title = [this](const char* field) { return kbmTitles.asText(0, QLatin1String(field)); };
    const QFontMetrics metrics(painter.font());
    // Every text line is one font height plus 2 pixels, and y moves down by whole lines.
    const int line = metrics.height() + 2;
    int y = page.top();
    const int left = page.left();
    const int width = page.width();
    const auto text = [&](int x, const QString& t, int flags = Qt::AlignLeft) {
        // Each text runs from x to the right edge of the page, so the second column starts at the
        // middle.
        painter.drawText(QRect(x, y, width - (x - left), line), flags | Qt::AlignVCenter, t);
    };

    // Page header.
    text(left, Tr(QStringLiteral("PrintedOn"), QStringLiteral("imprimé le\u00a0:")) + QLatin1Char(' ')
                   + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    const QImage logo = PngImage(kbmTitles.asBlob(0, QStringLiteral("imLogo")));
    if (!logo.isNull())
        painter.drawImage(QRect(page.right() - 3 * line, y, 3 * line, 3 * line), logo);
    y += line;
    for (const char* field : {"ApplicationNameVersion", "ApplicationOwner", "projectfilename"}) {
        text(left, title(field));
        y += line;
    }
    y += line;

    // The section and the conditions.
    const QImage picture = PngImage(kbmTitles.asBlob(0, QStringLiteral("imBitmap")));
    if (!picture.isNull()) {
        // The picture is scaled up to at most twice its width and never wider than the page,
        // keeping its ratio, then centred: a 612 × 306 picture on a 1000-wide page becomes 1000 ×
        // 500.
        const int w = qMin(width, picture.width() * 2);
        const int h = picture.height() * w / qMax(1, picture.width());
        painter.drawImage(QRect(left + (width - w) / 2, y, w, h), picture);
        y += h + line;
    }
    text(left, title("title"), Qt::AlignHCenter);
    y += 2 * line;
    const int col2 = left + width / 2;
    text(left, title("titletempint"));
    text(col2, title("titletempext"));
    y += line;
    text(left, title("stempint") + QStringLiteral("  ") + title("ftempint"));
    text(col2, title("stempext") + QStringLiteral("  ") + title("ftempext"));
    y += line;
    text(left, title("shumint") + QStringLiteral("  ") + title("fhumint"));
    text(col2, title("shumext") + QStringLiteral("  ") + title("fhumext"));
    y += line;
    text(left, title("sU") + QStringLiteral("  ") + title("fU"));
    y += 2 * line;

    // The layers.
    const int c1 = left;
    // Column starts as fractions of the page width: with width 1000 they are 0, 100, 500, 600 and
    // 800 from the left.
    const int c2 = left + width / 10;
    const int c3 = left + width / 2;
    const int c4 = left + width * 6 / 10;
    const int c5 = left + width * 8 / 10;
    text(c2, Tr(QStringLiteral("Report_MatName"), QStringLiteral("Nom matériel")));
    // The interior title goes above the layer rows and the exterior title below them, so the list
    // reads from inside to outside.
    text(c1, title("titletempint"));
    y += line;
    painter.drawText(QRect(c1, y, c2 - c1, line), Qt::AlignVCenter,
                     Tr(QStringLiteral("Report_MatEppaisseur"), QStringLiteral("Epaisseur [m]")));
    painter.drawText(QRect(c4, y, c5 - c4, line), Qt::AlignVCenter, QStringLiteral("λ [W/(m·K)]"));
    painter.drawText(QRect(c5, y, width - (c5 - left), line), Qt::AlignVCenter, QStringLiteral("μ [-]"));
    y += line;
    for (int r = 0; r < kbmMaterials.rowCount(); ++r) {
        painter.drawText(QRect(c1, y, c2 - c1, line), Qt::AlignVCenter,
                         FormatNumber(kbmMaterials.asFloat(r, QStringLiteral("Thickness")), 3));
        painter.drawText(QRect(c2, y, c3 - c2, line), Qt::AlignVCenter, kbmMaterials.asText(r, QStringLiteral("MatName")));
        const QImage swatch = PngImage(kbmMaterials.asBlob(r, QStringLiteral("imBitmap")));
        // The swatch fills the column between name and λ, less 4 pixels, and is 1 pixel inset top
        // and bottom.
        if (!swatch.isNull())
            painter.drawImage(QRect(c3, y + 1, c4 - c3 - 4, line - 2), swatch);
        painter.drawText(QRect(c4, y, c5 - c4, line), Qt::AlignVCenter,
                         FormatNumber(kbmMaterials.asFloat(r, QStringLiteral("uValue")), 3));
        painter.drawText(QRect(c5, y, width - (c5 - left), line), Qt::AlignVCenter,
                         FormatNumber(kbmMaterials.asFloat(r, QStringLiteral("MuMin")), 1));
        y += line;
    }
    text(c1, title("titletempext"));
    y += 2 * line;

    // The profile.
    painter.drawText(QRect(c1, y, c2 - c1, line), Qt::AlignVCenter, QStringLiteral("T [°C]"));
    painter.drawText(QRect(c2, y, c4 - c2, line), Qt::AlignVCenter,
                     Tr(QStringLiteral("Report_MatName"), QStringLiteral("Nom matériel")));
    painter.drawText(QRect(c4, y, c5 - c4, line), Qt::AlignVCenter, QStringLiteral("P H2O [Pa]"));
    painter.drawText(QRect(c5, y, width - (c5 - left), line), Qt::AlignVCenter, QStringLiteral("P Sat [Pa]"));
    y += line;
    // One line per result row, in the order FillResultTables wrote them: interior, boundary layer,
    // layers, exterior.
    for (int r = 0; r < kbmResultU.rowCount(); ++r) {
        painter.drawText(QRect(c1, y, c2 - c1, line), Qt::AlignVCenter,
                         FormatNumber(kbmResultU.asFloat(r, QStringLiteral("Temp")), 1));
        painter.drawText(QRect(c2, y, c4 - c2, line), Qt::AlignVCenter, kbmResultU.asText(r, QStringLiteral("Name")));
        painter.drawText(QRect(c4, y, c5 - c4, line), Qt::AlignVCenter,
                         FormatNumber(kbmResultU.asFloat(r, QStringLiteral("PH2O")), 1));
        painter.drawText(QRect(c5, y, width - (c5 - left), line), Qt::AlignVCenter,
                         FormatNumber(kbmResultU.asFloat(r, QStringLiteral("PSat")), 1));
        y += line;
    }
    y += line;
    // risks holds the condensation text only when a risk was found, so otherwise this prints an
    // empty line.
    text(left, title("risks"));
}
