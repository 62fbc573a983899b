/*
 * A dialog that shows a building's heat balance row by row: a table of fifteen terms with their
 * values and what-if variations, a flow diagram, the demand, final energy and limit figures with a
 * smiley, and the envelope's mean U and g values. BuildWindow creates every widget once. The
 * constructor then shows or hides the limit and final-energy rows by the building's calculation
 * type, and LoadZoneBalances hands the rows to the THouseBalance in m_data, which keeps the
 * balance, limits, variation rows, unit and flows. m_row is the state all views share: Navigate
 * and the variation computation set it, and ShowRow refills the table, result labels and diagram
 * from it.
 */
#include "ufmHouseGraphic.h"
#include "uPictureReport.h"

#include "uGuiDrelEBalance.h"
#include "uGuiResultWindow.h"
#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "model/ui/uGuiScreenFit.h"
#include "model/ui/uGuiTranslater.h"
#include "uMaths.h"
#include "uNormTables.h"
#include "reports/uReportLayout.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The terms of the balance shown beside the diagram: field, key, French text.
struct TTerm {
    // field names the column that ShowRow and FeedFlows read from the balance tables; key and text
    // are passed together to ResultText for the row's name.
    const char* field;
    const char* key;
    const char16_t* text;
};
// The order here is the row order of grHeated: ShowRow writes term r into row r, and TermNames
// yields the names in the same order, so both follow any change. The table's row count is
// std::size(kTerms).
const TTerm kTerms[] = {
    {"WPT", "HG_WPT", u"Pertes par le toit"},
    {"WPE", "HG_WPE", u"Pertes par les parois"},
    {"WPF", "HG_WPF", u"Pertes par les fenêtres et autres"},
    {"WPA", "HG_WPA", u"Pertes par aération"},
    {"WPR", "HG_WPR", u"Pertes par le plancher"},
    {"WTO", "HG_WTO", u"Pertes totales"},
    {"WAI", "HG_WAI", u"Apports internes"},
    {"WAS", "HG_WAS", u"Apports solaires"},
    {"WRE", "HG_WRE", u"Apports non utilisés"},
    {"WAU", "HG_WAU", u"Besoins de chaleur"},
    {"WEF", "HG_WEF", u"Energie finale chauffage"},
    {"WTE", "HG_WTE", u"Pertes de production"},
    {"WEC", "HG_WEC", u"Besoins eau chaude"},
    {"WEC2", "HG_WEC2", u"Energie finale eau chaude"},
    {"WSOLAR", "HG_WSOLAR", u"Solaire actif"},
};

// The names of the terms in the window's language; under the Italian method
// the final energy for heating is the form's EPi and named as the form
// names it.
QStringList TermNames(bool italy)
{
    // Names are appended in kTerms order so each lands on the row that ShowRow fills with that
    // term's field; only the WEF entry takes another key, and only when italy is true.
    QStringList rows;
    for (const TTerm& t : kTerms)
        rows << (italy && QLatin1String(t.field) == QLatin1String("WEF")
                     ? ResultText("HG_WEFItaly", u"Besoin d'énergie primaire EPi")
                     : ResultText(t.key, t.text));
    return rows;
}

// A figure as the window shows it; one that cannot be formed (a row of a
// damaged file) as the forms show it.
QString Number(double v, int digits)
{
    // A value that IsBuildingFigure rejects shows NotFormedMark instead of a number.
    if (!IsBuildingFigure(v))
        return NotFormedMark();
    // With digits 1, 12.345 gives "12.3"; with digits 0 it gives "12".
    return QString::number(RoundDigits(v, digits), 'f', digits);
}

} // namespace

// m_data is created before the body runs; BuildWindow comes first in the body because Fill, the
// translation and the visibility switches below all touch labels that it creates.
TfmHouseGraphic::TfmHouseGraphic(TdmHelvora& dm, TElemBuilding& building, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_building(building),
      m_data(std::make_unique<THouseBalance>(dm, building))
{
    setObjectName(QStringLiteral("fmHouseGraphic"));
    // Closing the window does not delete the dialog; it is destroyed only when its owner deletes
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildWindow();

    m_info.Fill(dm, building);
    la__ThermalNeeds->setVisible(true);
    la__ThermalNeeds2->setVisible(false);
    // With a translater, TGuiTranslater translates the form and calls AfterTranslate; without one,
    // AfterTranslate is called directly, so tooltips, header labels and titles are set in both
    // cases.
    if (TCoreServices* core = Core(); core && core->Translater())
        TGuiTranslater(*core->Translater()).TranslateForm(this);   // calls AfterTranslate
    else
        AfterTranslate(0);

    const int type = building.CalcType();
    // The type is clamped into 0..NormTypeCount-1 before NormFamilyOf, so a type of -1 is tested
    // as type 0.
    const bool italy = NormFamilyOf(std::clamp(type, 0, NormTypeCount - 1)) == nfItaly;
    bool limit = false;
    // Types 1 and 2 show the limit and disable the ventilation variation, so bu__VarCalculButClick
    // sends a ventilation factor of 0. Italian types show the limit and the EPi caption. Other
    // types hide the limit row.
    if (type == 1 || type == 2) {
        limit = true;
        cbVar[4]->setEnabled(false);
    } else if (italy) {
        limit = true;
        laThermalNeedsEPi->setVisible(true);
        cbVar[4]->setEnabled(true);
    } else {
        cbVar[4]->setEnabled(true);
    }
    // By the grid in BuildWindow, laDim[3] is the limit's unit, laDim[2] and laDim[4] are the
    // final energy's value and variation units, and laDim[1] is the demand variation's unit. Italy
    // shows the final-energy row and hides the demand's variation; other types do the reverse.
    laSIALimit->setVisible(limit);
    DBLimit->setVisible(limit);
    laDim[3]->setVisible(limit);
    DBWEFRes->setVisible(italy);
    DBWEFVar->setVisible(italy);
    laDim[2]->setVisible(italy);
    laDim[4]->setVisible(italy);
    dbWauVar->setVisible(!italy);
    laDim[1]->setVisible(!italy);
    // setCurrentIndex emits currentIndexChanged only when the index changes; the button is enabled
    // on the next line either way.
    for (QComboBox* c : cbVar)
        c->setCurrentIndex(0);
    bu__VarCalculBut->setEnabled(true);
    // Runs after the visibility switches. FitToScreen comes last so that the window's size
    // reflects the rows shown above.
    SetUnitLabels();
    FitToScreen();
}

void TfmHouseGraphic::FitToScreen()
{
    // The whole balance in view where the screen has room for it: the
    // window as large as the panel wants, within the screen, where the
    // panel then scrolls down. The table stands beside the diagram, or
    // above it where the screen is too narrow for both and a scroll bar.
    m_middle->setDirection(QBoxLayout::LeftToRight);
    // The layout is first activated side by side, so paDraw's minimum width is measured in that
    // arrangement; sideBySide adds the margins and a vertical scroll bar's width to it.
    layout()->activate();
    const QMargins margins = layout()->contentsMargins();
    const int sideBySide = paDraw->minimumSizeHint().width() + margins.left() + margins.right()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sbDraw);
    // When the room RoomOnScreen reports is narrower than sideBySide, the layout is turned
    // vertical and activated again, so the size hints read below are those of the stacked
    // arrangement.
    const bool stacked = RoomOnScreen(this).width() < sideBySide;
    if (stacked) {
        m_middle->setDirection(QBoxLayout::TopToBottom);
        layout()->activate();
    }
    // What stands around the panel (menu, navigator, margins) as the window
    // is laid out now.
    const QSize panel = paDraw->minimumSizeHint().expandedTo(paDraw->sizeHint());
    // around is everything that does not scroll: the window's height minus the viewport's. The
    // designed height is panel plus around, so the panel would need no scrolling; for example, a
    // panel 700 high with 120 around gives 820. The width is the largest of the layout's hint, the
    // panel plus margins and, side by side, sideBySide.
    const int around = height() - sbDraw->viewport()->height();
    const QSize designed(std::max({layout()->sizeHint().width(), panel.width() + margins.left() + margins.right(),
                                   stacked ? 0 : sideBySide}),
                         panel.height() + around);
    ResizeWithinScreen(this, designed);
    KeepOnScreen(this);
    // FitToScreen runs from the constructor and from every LoadZoneBalances; m_stacks makes
    // StackWhenNarrowerThan register only once, with the sideBySide width of the first call.
    if (!m_stacks) {
        m_stacks = true;
        StackWhenNarrowerThan(m_middle, sideBySide);
    }
}

void TfmHouseGraphic::AfterTranslate(int /*language*/)
{
    // Returns when grHeated does not exist yet, that is before BuildWindow has run, because every
    // line below touches its widgets.
    if (!grHeated)
        return;
    // The four hints follow Navigate's move codes: 0 first, 1 prior, 2 next, 3 last.
    dbNavHeated[0]->setToolTip(ResultText("NavFirstZone_hint", u"Première zone chauffée"));
    dbNavHeated[1]->setToolTip(ResultText("NavPriorZone_hint", u"Zone chauffée précédente"));
    dbNavHeated[2]->setToolTip(ResultText("NavNextZone_hint", u"Zone chauffée suivante"));
    dbNavHeated[3]->setToolTip(ResultText("NavLastZone_hint", u"Dernière zone chauffée"));
    grHeated->setHorizontalHeaderLabels({ResultText("HG_Value", u"Valeur"), ResultText("HG_Variation", u"Variation")});
    // Unlike the constructor, this tests the range instead of clamping: a type outside
    // 0..NormTypeCount-1 counts as not Italian here.
    const int type = m_building.CalcType();
    const bool italy = type >= 0 && type < NormTypeCount && NormFamilyOf(type) == nfItaly;
    // Re-set on each translation; with italy, TermNames renames the WEF row to EPi.
    grHeated->setVerticalHeaderLabels(TermNames(italy));
    // The Italian method's final energy is the form's EPi, under its name.
    laThermalNeedsEPi->setText(ResultText("HG_EPiItaly", u"Besoin d'énergie primaire pour le chauffage EPi\u00a0:"));
    // The values keep their room beside the terms' names of the language.
    grHeated->setMinimumWidth(grHeated->verticalHeader()->sizeHint().width() + 2 * 80 + 2 * grHeated->frameWidth());
    // Every type that shows the limit names it in the window's language.
    const int perf = type == 1 ? m_building.GetType_Perf() : 1;
    // For type 1, perf comes from GetType_Perf: 2 selects the target value's text, 3 the 80% limit
    // and any other value the SIA limit. Type 2 always uses perf 1 and so the SIA limit. Italian
    // types get the DLgs text; other types leave laSIALimit unchanged, hidden by the constructor.
    if (type == 1 || type == 2) {
        laSIALimit->setText(perf == 2   ? ResultText("siacible", u"Valeur-cible SIA380/1\u00a0:")
                            : perf == 3 ? ResultText("siaLimit80", u"Valeur-limite x 80%\u00a0:")
                                        : ResultText("sialimit", u"Valeur-limite SIA380/1\u00a0:"));
    } else if (type >= 0 && type < NormTypeCount && NormFamilyOf(type) == nfItaly) {
        laSIALimit->setText(ResultText("DLGlimit", u"Valeur-limite DLgs 192\u00a0:"));
    }
    if (type >= 0 && type < NormTypeCount) {
        const TNormText& norm = NormText(type);
        // The norm's name and method pass through TranslateKey with the norm table's texts;
        // LoadZoneBalances sets them again after a load.
        laNorme->setText(m_dm.TranslateKey(NormNameKey(type), norm.NormName));
        laMethode->setText(m_dm.TranslateKey(NormPerfKey(type), norm.NormPerf));
    }
    setWindowTitle(ResultText("fmHouseGraphic", u"Bilan énergétique\u00a0:") + QLatin1Char(' ') + m_building.Name());
    // Refilled so the project information follows the new language.
    m_info.Fill(m_dm, m_building);
    // Called after the labels are set, because SetUnitLabels clears a variation's unit by the text
    // of its value label.
    SetUnitLabels();
    // A mean value tells, as its caption does, which elements it takes.
    for (auto [value, caption] : {std::pair{laURoof, "la__URoof"}, std::pair{laUWall, "la__UWall"},
                                  std::pair{laUFloor, "la__UFloor"}, std::pair{laUWindow, "la__UWindow"},
                                  std::pair{laGg, "la__GgMean"}})
        if (const auto* label = findChild<QLabel*>(QLatin1String(caption)))
            value->setToolTip(label->toolTip());
}

TfmHouseGraphic::~TfmHouseGraphic()
{
    // Runs only when the owner deletes the dialog, since WA_DeleteOnClose is off.
    ClearBuildingVariations();
}

void TfmHouseGraphic::BuildWindow()
{
    // Each widget is stored in a member that the other methods read, and given an object name;
    // AfterTranslate finds the mean captions by these names with findChild.
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    auto* view = menu->addMenu(QStringLiteral("Affichage"));
    view->setObjectName(QStringLiteral("me__Affichage"));
    me__ShowSmile = view->addAction(QStringLiteral("Afficher le smiley"));
    me__ShowSmile->setObjectName(QStringLiteral("me__ShowSmile"));
    me__ShowSmile->setCheckable(true);
    me__ShowSmile->setChecked(true);
    me__ShowVariations = view->addAction(QStringLiteral("Afficher les variations"));
    me__ShowVariations->setObjectName(QStringLiteral("me__ShowVariations"));
    me__ShowVariations->setCheckable(true);
    me__ShowVariations->setChecked(true);
    // The handlers flip m_showSmile and m_showVariations instead of reading the action's check
    // state, then set the check from the flag.
    connect(me__ShowSmile, &QAction::triggered, this, [this] { me__ShowSmileClick(); });
    connect(me__ShowVariations, &QAction::triggered, this, [this] { me__ShowVariationsClick(); });
    layout->setMenuBar(menu);

    // The balance scrolls down on a screen too low for it; the navigator,
    // the unit and Print below stay in view.
    sbDraw = new QScrollArea(this);
    sbDraw->setObjectName(QStringLiteral("sbDraw"));
    // With widgetResizable, paDraw follows the viewport's width, and the scroll bar appears only
    // when its height does not fit.
    sbDraw->setWidgetResizable(true);
    sbDraw->setFrameShape(QFrame::NoFrame);
    paDraw = new QFrame(sbDraw);
    paDraw->setObjectName(QStringLiteral("paDraw"));
    paDraw->setAutoFillBackground(true);
    sbDraw->setWidget(paDraw);
    // Stretch 1 gives the scroll area all extra height, so the bottom row keeps its natural size.
    layout->addWidget(sbDraw, 1);
    auto* draw = new QVBoxLayout(paDraw);

    // Project information.
    auto* info = new QGridLayout();
    laNorme = NewResultLabel(paDraw, QStringLiteral("laNorme"));
    laMethode = NewResultLabel(paDraw, QStringLiteral("laMethode"));
    info->addWidget(NewResultLabel(paDraw, QStringLiteral("la__Norme"), QStringLiteral("Norme\u00a0:")), 0, 0);
    info->addWidget(laNorme, 0, 1);
    info->addWidget(laMethode, 0, 2);
    // The project information's rows start at 1, below the norm's row 0.
    m_info = AddProjectInfo(info, paDraw, 1);
    draw->addLayout(info);

    // The terms of the row and the diagram.
    laZoneName = NewResultLabel(paDraw, QStringLiteral("DBZoneName"));
    QFont bold = laZoneName->font();
    bold.setBold(true);
    laZoneName->setFont(bold);
    draw->addWidget(laZoneName);
    auto* middle = new QHBoxLayout();
    m_middle = middle;
    // One row per entry of kTerms, and two columns: the value and the variation.
    grHeated = new QTableWidget(static_cast<int>(std::size(kTerms)), 2, paDraw);
    grHeated->setObjectName(QStringLiteral("grHeated"));
    grHeated->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grHeated->setHorizontalHeaderLabels({ResultText("HG_Value", u"Valeur"), ResultText("HG_Variation", u"Variation")});
    grHeated->setVerticalHeaderLabels(TermNames(false));
    // Every term and both columns without scrolling.
    grHeated->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grHeated->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grHeated->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows as high as their text needs: the fifteen terms beside the diagram
    // leave the window whole on a laptop's screen.
    const int rowHeight = grHeated->fontMetrics().height() + 6;
    // Rows are fixed at the font's height plus 6 pixels; with a 16-pixel font each row is 22
    // pixels and the fifteen rows take 330.
    grHeated->verticalHeader()->setMinimumSectionSize(rowHeight);
    grHeated->verticalHeader()->setDefaultSectionSize(rowHeight);
    grHeated->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum height holds the whole vertical header, the horizontal header, both frames and 2
    // pixels, so with scroll bars off every row stays visible.
    grHeated->setMinimumHeight(grHeated->verticalHeader()->length() + grHeated->horizontalHeader()->sizeHint().height()
                               + 2 * grHeated->frameWidth() + 2);
    // The names' header plus two 80-pixel value columns; AfterTranslate repeats this because the
    // header's width changes with the language of the names.
    grHeated->setMinimumWidth(grHeated->verticalHeader()->sizeHint().width() + 2 * 80 + 2 * grHeated->frameWidth());
    middle->addWidget(grHeated, 1);
    m_flows = new TDrelEBalance(paDraw);
    // The flow diagram's minimum size keeps its bands readable; it shares the row's stretch with
    // the table.
    m_flows->setMinimumSize(345, 281);
    middle->addWidget(m_flows, 1);
    draw->addLayout(middle, 1);

    // Demand, final energy, limit and smiley.
    auto* results = new QGridLayout();
    la__ThermalNeeds = NewResultLabel(paDraw, QStringLiteral("la__ThermalNeeds"),
                                QStringLiteral("Besoins de chaleur pour le chauffage\u00a0:"));
    la__ThermalNeeds2 = NewResultLabel(paDraw, QStringLiteral("la__ThermalNeeds2"),
                                 QStringLiteral("Energie finale pour le chauffage\u00a0:"));
    // In its place under the Italian method: the form's primary energy.
    laThermalNeedsEPi = NewResultLabel(paDraw, QStringLiteral("laThermalNeedsEPi"));
    laThermalNeedsEPi->hide();
    DBWAURes = NewResultLabel(paDraw, QStringLiteral("DBWAURes"));
    dbWauVar = NewResultLabel(paDraw, QStringLiteral("dbWauVar"));
    DBWEFRes = NewResultLabel(paDraw, QStringLiteral("DBWEFRes"));
    DBWEFVar = NewResultLabel(paDraw, QStringLiteral("DBWEFVar"));
    laSIALimit = NewResultLabel(paDraw, QStringLiteral("laSIALimit"), QStringLiteral("Valeur-limite SIA380/1\u00a0:"));
    DBLimit = NewResultLabel(paDraw, QStringLiteral("DBLimit"));
    for (int i = 0; i < 5; ++i)
        laDim[i] = NewResultLabel(paDraw, QStringLiteral("laDim%1").arg(i + 1));
    // Each value with its unit: caption, value, unit, variation, unit.
    results->addWidget(la__ThermalNeeds, 0, 0);
    results->addWidget(DBWAURes, 0, 1);
    results->addWidget(laDim[0], 0, 2);
    results->addWidget(dbWauVar, 0, 3);
    results->addWidget(laDim[1], 0, 4);
    results->addWidget(la__ThermalNeeds2, 1, 0);
    // la__ThermalNeeds2 and laThermalNeedsEPi share cell (1,0); the constructor hides the first,
    // and EPi is shown only for Italian types, so at most one stands there.
    results->addWidget(laThermalNeedsEPi, 1, 0);
    results->addWidget(DBWEFRes, 1, 1);
    results->addWidget(laDim[2], 1, 2);
    results->addWidget(DBWEFVar, 1, 3);
    // The laDim indices do not follow grid order: [1] and [4] are the variation units that
    // SetUnitLabels clears, and [3] is the limit's unit.
    results->addWidget(laDim[4], 1, 4);
    results->addWidget(laSIALimit, 2, 0);
    results->addWidget(DBLimit, 2, 1);
    results->addWidget(laDim[3], 2, 2);
    // The stretch in column 5 pushes the smileys in columns 6 and 7 to the right.
    results->setColumnStretch(5, 1);
    // The smileys are Unicode characters at three times the font's point size, coloured by a style
    // sheet; both stay hidden until UpdateSmiley shows one.
    Imgyes = NewResultLabel(paDraw, QStringLiteral("Imgyes"), QStringLiteral("\u263A"));
    Imgno = NewResultLabel(paDraw, QStringLiteral("Imgno"), QStringLiteral("\u2639"));
    QFont big = Imgyes->font();
    big.setPointSize(big.pointSize() * 3);
    Imgyes->setFont(big);
    Imgno->setFont(big);
    Imgyes->setStyleSheet(QStringLiteral("color: green"));
    Imgno->setStyleSheet(QStringLiteral("color: red"));
    Imgyes->hide();
    Imgno->hide();
    results->addWidget(Imgyes, 0, 6, 3, 1);
    results->addWidget(Imgno, 0, 7, 3, 1);
    draw->addLayout(results);

    // Mean values of the envelope.
    auto* means = new QGridLayout();
    // Each caption's hint says which elements its mean takes.
    const struct {
        QLabel** label;
        const char* name;
        const char* captionName;
        const char16_t* caption;
        const char16_t* hint;
    } meanRows[] = {
        {&laURoof, "laURoof", "la__URoof", u"U moyen toit [W/(m²K)]:",
         u"Toits des zones chauffées contre l'extérieur, pondérés par leur surface nette. Un toit contre des "
         u"combles, un local non chauffé ou une autre zone n'est pas compté. «\u00a0–\u00a0»\u00a0: aucun toit contre "
         u"l'extérieur."},
        {&laUWall, "laUWall", "la__UWall", u"U moyen parois [W/(m²K)]:",
         u"Parois des zones chauffées contre l'extérieur, pondérées par leur surface nette. Une paroi contre "
         u"terre, un local non chauffé ou une autre zone n'est pas comptée. «\u00a0–\u00a0»\u00a0: aucune paroi contre "
         u"l'extérieur."},
        {&laUFloor, "laUFloor", "la__UFloor", u"U moyen plancher [W/(m²K)]:",
         u"Planchers des zones chauffées contre l'extérieur ou contre terre, avec leurs parties de mur, "
         u"pondérés par leur surface nette. Un plancher sur une cave, un local non chauffé ou une autre zone "
         u"n'est pas compté. «\u00a0–\u00a0»\u00a0: aucun plancher contre l'extérieur ou contre terre."},
        {&laUWindow, "laUWindow", "la__UWindow", u"U moyen vitrage [W/(m²K)]:",
         u"Vitrages des fenêtres dans un élément contre l'extérieur, pondérés par la surface totale des "
         u"fenêtres. «\u00a0–\u00a0»\u00a0: aucune fenêtre contre l'extérieur."},
        {&laGg, "laGg", "la__GgMean", u"g moyen vitrage [-]\u00a0:",
         u"Facteur g des vitrages des fenêtres dans un élément contre l'extérieur, pondéré par la surface "
         u"totale des fenêtres. «\u00a0–\u00a0»\u00a0: aucune fenêtre contre l'extérieur."},
    };
    // Each value beside its caption, three to a row: the captions of every
    // language stand whole in a window that fits a small screen.
    int at = 0;
    // Column pairs of caption and value, three per row: at 3 (laUWindow) goes to row 1, columns 0
    // and 1, and at 4 (laGg) to row 1, columns 2 and 3.
    for (const auto& r : meanRows) {
        *r.label = NewResultLabel(paDraw, QString::fromLatin1(r.name));
        QLabel* caption = NewResultLabel(paDraw, QString::fromLatin1(r.captionName), QString::fromUtf16(r.caption));
        caption->setToolTip(QString::fromUtf16(r.hint));
        means->addWidget(caption, at / 3, 2 * (at % 3));
        means->addWidget(*r.label, at / 3, 2 * (at % 3) + 1);
        ++at;
    }
    // Column 6 takes the extra width, so the pairs stay packed to the left.
    means->setColumnStretch(6, 1);
    draw->addLayout(means);

    // What-if variations.
    paVariations = new QFrame(paDraw);
    paVariations->setObjectName(QStringLiteral("paVariations"));
    paVariations->setFrameShape(QFrame::StyledPanel);
    auto* vars = new QGridLayout(paVariations);
    const struct {
        const char* combo;
        const char* caption;
        const char16_t* text;
        const char* print;
    } varRows[] = {
        {"cb__VarWall", "la__VarWall", u"Parois verticales et portes", "laPrintWall"},
        {"cb__VarRoof", "la__VarRoof", u"Toit", "laPrintRoof"},
        {"cb__VarFloor", "la__VarFloor", u"Plancher", "laPrintFloor"},
        {"cb__VarWindow", "la__VarWindow", u"Vitrage", "laPrintWindow"},
        {"cb__VarVentilation", "la__VarVentilation", u"Aération", "laPrintVentilation"},
    };
    // What each U variation reaches: the surfaces of its kind against the
    // exterior of the heated zones, with the doors and particular surfaces
    // set into them.
    const char16_t* reaches[3] = {
        u"Le U choisi remplace celui des parois verticales des zones chauffées contre l'extérieur, et celui des "
        u"portes et surfaces particulières qu'elles contiennent.",
        u"Le U choisi remplace celui des toits des zones chauffées contre l'extérieur, et celui des portes et "
        u"surfaces particulières qu'ils contiennent.",
        u"Le U choisi remplace celui des planchers des zones chauffées contre l'extérieur, et celui des portes et "
        u"surfaces particulières qu'ils contiennent."};
    // Two bands of three: the envelope's U values, then the glazing, the
    // ventilation and the button.
    for (int i = 0; i < 5; ++i) {
        // i 0 to 2 fill rows 0 to 2, i 3 and 4 fill rows 3 to 5; each column takes its caption,
        // combo box and print label one below another. The button goes to (4,2), the combo row of
        // the second band, in the column that i 3 and 4 leave free.
        const int row = 3 * (i / 3);
        const int column = i % 3;
        QLabel* caption = NewResultLabel(paVariations, QString::fromLatin1(varRows[i].caption),
                                         QString::fromUtf16(varRows[i].text));
        if (i < 3)
            caption->setToolTip(QString::fromUtf16(reaches[i]));
        vars->addWidget(caption, row, column);
        cbVar[i] = new QComboBox(paVariations);
        cbVar[i]->setObjectName(QString::fromLatin1(varRows[i].combo));
        // bu__VarCalculButClick turns each current index back into values through the matching
        // ...OfItem function, so each list and its function read the same order of items.
        cbVar[i]->addItems(i < 3 ? VariationUItems() : i == 3 ? VariationGlazingItems()
                                                              : VariationVentilationItems());
        vars->addWidget(cbVar[i], row + 1, column);
        // laPrint labels stand in for the combo boxes only while PrintImage captures the panel.
        laPrint[i] = NewResultLabel(paVariations, QString::fromLatin1(varRows[i].print));
        laPrint[i]->hide();
        vars->addWidget(laPrint[i], row + 2, column);
        // Any change of a combo box enables the button again, which each click disables.
        connect(cbVar[i], &QComboBox::currentIndexChanged, this, [this] { cb__VarBuild__0Change(); });
    }
    bu__VarCalculBut = new QPushButton(QStringLiteral("Calculer Variation"), paVariations);
    bu__VarCalculBut->setObjectName(QStringLiteral("bu__VarCalculBut"));
    connect(bu__VarCalculBut, &QPushButton::clicked, this, [this] { bu__VarCalculButClick(); });
    vars->addWidget(bu__VarCalculBut, 4, 2, Qt::AlignLeft);
    vars->setColumnStretch(3, 1);
    draw->addWidget(paVariations);

    // Navigator, unit and print.
    auto* bottom = new QHBoxLayout();
    const char* navNames[4] = {"dbNavHeatedFirst", "dbNavHeatedPrior", "dbNavHeatedNext", "dbNavHeatedLast"};
    const char* navTexts[4] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        dbNavHeated[i] = new QToolButton(this);
        dbNavHeated[i]->setObjectName(QString::fromLatin1(navNames[i]));
        dbNavHeated[i]->setText(QString::fromLatin1(navTexts[i]));
        // i is captured by value as Navigate's move code.
        connect(dbNavHeated[i], &QToolButton::clicked, this, [this, i] { Navigate(i); });
        bottom->addWidget(dbNavHeated[i]);
    }
    rgDimension = new QGroupBox(this);
    rgDimension->setObjectName(QStringLiteral("rgDimension"));
    auto* units = new QHBoxLayout(rgDimension);
    auto* group = new QButtonGroup(rgDimension);
    const QString unitTexts[4] = {QStringLiteral("[MJ/m²]"), QStringLiteral("[kWh/m²]"),
                                  QStringLiteral("[MJ]"), QStringLiteral("[kWh]")};
    for (int i = 0; i < 4; ++i) {
        rbDimension[i] = new QRadioButton(unitTexts[i], rgDimension);
        // The button's id is the unit code that idClicked passes to rgDimensionClick and to
        // ChangeUnit, in the order of unitTexts.
        group->addButton(rbDimension[i], i);
        units->addWidget(rbDimension[i]);
    }
    rbDimension[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { rgDimensionClick(id); });
    bottom->addWidget(rgDimension);
    bottom->addStretch(1);
    bb__Print = new QPushButton(QStringLiteral("&Imprimer"), this);
    bb__Print->setObjectName(QStringLiteral("bb__Print"));
    connect(bb__Print, &QPushButton::clicked, this, [this] { bb__PrintClick(); });
    bottom->addWidget(bb__Print);
    layout->addLayout(bottom);
}

void TfmHouseGraphic::LoadZoneBalances(TMemTable* table)
{
    m_data->LoadZoneBalances(table);
    for (int i = 0; i < 4; ++i)
        rbDimension[i]->setChecked(i == 0);
    SetUnitLabels();

    const int type = m_building.CalcType();
    if (type >= 0 && type < NormTypeCount) {
        const TNormText& norm = NormText(type);
        laNorme->setText(m_dm.TranslateKey(NormNameKey(type), norm.NormName));
        laMethode->setText(m_dm.TranslateKey(NormPerfKey(type), norm.NormPerf));
    }
    setWindowTitle(ResultText("fmHouseGraphic", u"Bilan énergétique\u00a0:") + QLatin1Char(' ') + m_building.Name());
    m_info.Fill(m_dm, m_building);

    // A mean that no element counts in shows a dash, not a perfect 0.00.
    const TEnvelopeMeans& means = m_data->Means();
    // A mean whose area is zero or less shows a dash; for example, a building with no roof against
    // the exterior shows "–" for the roof's U.
    const auto mean = [](double value, double area) { return area > 0 ? Number(value, 2) : QStringLiteral("\u2013"); };
    laURoof->setText(mean(means.URoof, means.RoofArea));
    laUWall->setText(mean(means.UWall, means.WallArea));
    laUFloor->setText(mean(means.UFloor, means.FloorArea));
    laGg->setText(mean(means.Gg, means.WindowArea));
    laUWindow->setText(mean(means.UWindow, means.WindowArea));

    // The last row is the building's total. With no rows, m_row becomes -1 and ShowRow shows empty
    // fields.
    m_row = m_data->Balance().rowCount() - 1;
    ShowRow();
    UpdateSmiley();
    // The figures and the smiley take their room.
    FitToScreen();
}

void TfmHouseGraphic::Navigate(int move)
{
    const int count = m_data->Balance().rowCount();
    // Without rows m_row is left as it was.
    if (count == 0)
        return;
    // Moves are clamped to the rows: with 5 rows and m_row at 4, "next" stays at 4; any code above
    // 2 means "last".
    switch (move) {
    case 0: m_row = 0; break;
    case 1: m_row = std::max(m_row - 1, 0); break;
    case 2: m_row = std::min(m_row + 1, count - 1); break;
    default: m_row = count - 1; break;
    }
    ShowRow();
}

void TfmHouseGraphic::ShowRow()
{
    const TMemTable& t = m_data->Balance();
    const bool valid = m_row >= 0 && m_row < t.rowCount();
    const TMemTable& v = m_data->VariationRows();
    // Variations are shown only when m_data has them open and holds a variation row for m_row.
    const bool variations = m_data->VariationsOpen() && m_row < v.rowCount();
    // The last row is the building's total.
    const bool total = valid && m_row == t.rowCount() - 1;
    laZoneName->setText(!valid ? QString() : total ? ResultText("BalanceTotal", u"Total") : t.asText(m_row, "ZoneName"));
    // One decimal for a unit per area, none for totals.
    const int digits = BalanceUnitPerArea(m_data->Unit()) ? 1 : 0;
    for (int r = 0; r < static_cast<int>(std::size(kTerms)); ++r) {
        const QString field = QString::fromLatin1(kTerms[r].field);
        for (int c = 0; c < 2; ++c) {
            const bool shown = c == 0 ? valid : variations;
            // Every call creates new items; the table takes ownership of each one it is given.
            auto* item = new QTableWidgetItem(shown ? Number((c == 0 ? t : v).asFloat(m_row, field), digits) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grHeated->setItem(r, c, item);
        }
    }
    // The column follows m_showVariations, which me__ShowVariationsClick also applies directly.
    grHeated->setColumnHidden(1, !m_showVariations);
    DBWAURes->setText(valid ? Number(t.asFloat(m_row, "WAU"), digits) : QString());
    DBWEFRes->setText(valid ? Number(t.asFloat(m_row, "WEF"), digits) : QString());
    dbWauVar->setText(variations ? Number(v.asFloat(m_row, "WAU"), digits) : QString());
    DBWEFVar->setText(variations ? Number(v.asFloat(m_row, "WEF"), digits) : QString());
    // Comes after the variation labels are filled, because it clears the unit of each variation
    // label that is empty.
    SetUnitLabels();
    const TMemTable& limits = m_data->Limits();
    // Limits are read at m_row like the balance; a row that Limits lacks leaves the limit empty.
    DBLimit->setText(m_row >= 0 && m_row < limits.rowCount()
                         ? Number(limits.asFloat(m_row, "ChLimit"), digits) : QString());
    FeedFlows();
}

void TfmHouseGraphic::FeedFlows()
{
    // Three inputs (0 to 2) and the outputs 1 to 6 are passed to the diagram.
    const TDrelEBalanceValues v = m_data->Flows(m_row);
    for (int i = 0; i < 3; ++i)
        m_flows->SetInput(i, v.Input[i]);
    for (int i = 1; i <= 6; ++i)
        m_flows->SetOutput(i, v.Output[i]);

    // Each band carries its figure as the table shows it, with the unit.
    const TMemTable& t = m_data->Balance();
    QStringList outputs, inputs;
    if (m_row >= 0 && m_row < t.rowCount()) {
        const int digits = BalanceUnitPerArea(m_data->Unit()) ? 1 : 0;
        const QString unit = QLatin1Char(' ') + BalanceUnitText(m_data->Unit());
        auto label = [&](const char* field) { return Number(t.asFloat(m_row, field), digits) + unit; };
        // Band labels in the same order as the table's figures: the production losses and unused
        // gains, then the five losses; the inputs are internal gains, solar gains and final
        // energy. An invalid row sends empty lists.
        outputs = {label("WTE"), label("WRE"), label("WPT"), label("WPE"), label("WPF"), label("WPA"), label("WPR")};
        inputs = {label("WAI"), label("WAS"), label("WEF")};
    }
    m_flows->SetBandLabels(outputs, inputs);
}

void TfmHouseGraphic::UpdateSmiley()
{
    // Smiley receives m_showSmile; at most one of the two images shows.
    const TSmiley s = m_data->Smiley(m_showSmile);
    Imgyes->setVisible(s == TSmiley::Yes);
    Imgno->setVisible(s == TSmiley::No);
}

void TfmHouseGraphic::SetUnitLabels()
{
    // All five units are set first, then the variation units are cleared where their value is
    // empty; a non-Italian building with no variations computed shows no unit beside dbWauVar.
    const QString text = BalanceUnitText(m_data->Unit());
    for (QLabel* l : laDim)
        l->setText(text);
    // The variation's units only beside a variation value.
    if (dbWauVar->text().isEmpty())
        laDim[1]->clear();
    if (DBWEFVar->text().isEmpty())
        laDim[4]->clear();
}

void TfmHouseGraphic::rgDimensionClick(int unit)
{
    // An id outside 0..3, or the unit already in use, changes nothing. After ChangeUnit, ShowRow
    // refills every figure in the new unit.
    if (unit < 0 || unit > 3 || unit == m_data->Unit())
        return;
    m_data->ChangeUnit(unit);
    rbDimension[unit]->setChecked(true);
    SetUnitLabels();
    UpdateSmiley();
    ShowRow();
}

void TfmHouseGraphic::cb__VarBuild__0Change()
{
    bu__VarCalculBut->setEnabled(true);
}

void TfmHouseGraphic::bu__VarCalculButClick()
{
    // Disabled until a combo box changes. On an EHelvora error it is enabled again, the message is
    // shown and m_row is left unchanged.
    bu__VarCalculBut->setEnabled(false);
    TBalanceVariations v;
    v.UWalls = VariationUOfItem(cbVar[0]->currentIndex());
    v.URoofs = VariationUOfItem(cbVar[1]->currentIndex());
    v.UFloors = VariationUOfItem(cbVar[2]->currentIndex());
    VariationGlazingOfItem(cbVar[3]->currentIndex(), v.G, v.GNormal, v.GlazingU);
    // A disabled ventilation combo box (types 1 and 2) sends a factor of 0.
    v.VentilationFactor = cbVar[4]->isEnabled() ? VariationVentilationOfItem(cbVar[4]->currentIndex()) : 0;
    try {
        m_data->ComputeVariations(v);
    } catch (const EHelvora& e) {
        bu__VarCalculBut->setEnabled(true);
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    // After a computation the view moves to the building's total row.
    m_row = m_data->Balance().rowCount() - 1;
    ShowRow();
}

void TfmHouseGraphic::me__ShowSmileClick()
{
    // Refreshes both the smiley and the diagram's bands.
    m_showSmile = !m_showSmile;
    me__ShowSmile->setChecked(m_showSmile);
    UpdateSmiley();
    FeedFlows();
}

void TfmHouseGraphic::me__ShowVariationsClick()
{
    // Hides or shows the variation panel and the table's variation column together.
    m_showVariations = !m_showVariations;
    me__ShowVariations->setChecked(m_showVariations);
    paVariations->setVisible(m_showVariations);
    grHeated->setColumnHidden(1, !m_showVariations);
}

QImage TfmHouseGraphic::PrintImage()
{
    // Each combo box is replaced by its print label holding the current text, and the button and
    // the panel's frame are removed for the capture; all of these are restored in reverse order
    // once PanelPicture has captured paDraw.
    for (int i = 0; i < 5; ++i) {
        laPrint[i]->setText(cbVar[i]->currentText());
        cbVar[i]->hide();
        laPrint[i]->show();
    }
    bu__VarCalculBut->hide();
    const QFrame::Shape shape = paVariations->frameShape();
    paVariations->setFrameShape(QFrame::NoFrame);
    const QImage picture = PanelPicture(paDraw);
    paVariations->setFrameShape(shape);
    bu__VarCalculBut->show();
    for (int i = 0; i < 5; ++i) {
        laPrint[i]->hide();
        cbVar[i]->show();
    }
    return picture;
}

void TfmHouseGraphic::bb__PrintClick()
{
    // Prints the captured panel under the window's title, which names the building.
    PrintPicture(m_dm, this, PrintImage(), windowTitle());
}
