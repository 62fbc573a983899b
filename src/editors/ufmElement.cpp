// The base editor window bound to one element.
#include "ufmElement.h"
#include "uChoice.h"

#include "uNumericEdit.h"

#include "uCoreServices.h"
#include "uMaths.h"
#include "uPropertyCaption.h"
#include "model/ui/uGuiScreenFit.h"
#include "model/ui/uGuiTranslater.h"
#include "uTranslater.h"
#include "shell/udmHelvora.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The client area of an editor. A scroll bar shown while the window was too
// small for its page would stay once the window has grown to fit: each bar
// takes the room whose lack keeps the other one. After a resize the bars go
// again where the content fits the area without them.
class TClientScroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        DropBarsNotNeeded();
    }

private:
    void DropBarsNotNeeded()
    {
        QWidget* content = widget();
        if (!content || (!horizontalScrollBar()->isVisible() && !verticalScrollBar()->isVisible()))
            return;
        const QSize room = maximumViewportSize();
        QSize need = content->minimumSizeHint().expandedTo(content->minimumSize());
        if (content->hasHeightForWidth())
            need.rheight() = std::max(need.height(), content->heightForWidth(room.width()));
        if (need.width() > room.width() || need.height() > room.height())
            return;
        // A change of policy lays the area out again, measured without bars.
        const Qt::ScrollBarPolicy across = horizontalScrollBarPolicy();
        const Qt::ScrollBarPolicy down = verticalScrollBarPolicy();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(across);
        setVerticalScrollBarPolicy(down);
    }
};

QHash<QString, TfmElement::Maker>& Registry()
{
    static QHash<QString, TfmElement::Maker> registry;
    return registry;
}

QColor Rgb(unsigned rgb) { return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QWidget* TopLevelNamed(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TfmElement::TfmElement(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fmElement"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    paModel = new QFrame(this);
    paModel->setObjectName(QStringLiteral("paModel"));
    paModel->setFrameShape(QFrame::Panel);
    paModel->setFrameShadow(QFrame::Sunken);
    paModel->setFixedHeight(ModelPanelHeight);
    auto* modelRow = new QHBoxLayout(paModel);
    modelRow->setContentsMargins(4, 2, 4, 2);
    bb__Model = new QPushButton(QStringLiteral("&Modèle"), paModel);
    bb__Model->setObjectName(QStringLiteral("bb__Model"));
    bb__ResetModel = new QPushButton(QStringLiteral("&RAZ"), paModel);
    bb__ResetModel->setObjectName(QStringLiteral("bb__ResetModel"));
    bb__Unlink = new QPushButton(QStringLiteral("&Délier"), paModel);
    bb__Unlink->setObjectName(QStringLiteral("bb__Unlink"));
    modelRow->addWidget(bb__Model);
    modelRow->addWidget(bb__ResetModel);
    modelRow->addWidget(bb__Unlink);
    modelRow->addStretch();
    outer->addWidget(paModel);

    paImportCheck = new QFrame(this);
    paImportCheck->setObjectName(QStringLiteral("paImportCheck"));
    paImportCheck->setFrameShape(QFrame::StyledPanel);
    paImportCheck->setAutoFillBackground(true);
    {
        QPalette palette = paImportCheck->palette();
        palette.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC8));
        paImportCheck->setPalette(palette);
    }
    auto* importRow = new QHBoxLayout(paImportCheck);
    importRow->setContentsMargins(6, 4, 6, 4);
    laImportCheck = new QLabel(paImportCheck);
    laImportCheck->setObjectName(QStringLiteral("laImportCheck"));
    laImportCheck->setWordWrap(true);
    laImportCheck->setTextFormat(Qt::PlainText);
    bb__ConfirmImport = new QPushButton(QStringLiteral("Con&firmer"), paImportCheck);
    bb__ConfirmImport->setObjectName(QStringLiteral("bb__ConfirmImport"));
    bb__ConfirmImport->setToolTip(QStringLiteral(u"Confirmer les valeurs mises par l'importation"));
    importRow->addWidget(laImportCheck, 1);
    importRow->addWidget(bb__ConfirmImport, 0, Qt::AlignVCenter);
    paImportCheck->hide();
    outer->addWidget(paImportCheck);

    // The client area scrolls where the screen is smaller than what it needs.
    m_scroll = new TClientScroll(this);
    m_scroll->setObjectName(QStringLiteral("sbClient"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("paClient"));
    m_clientLayout = new QVBoxLayout(client);
    m_clientLayout->setContentsMargins(4, 4, 4, 4);
    m_scroll->setWidget(client);
    outer->addWidget(m_scroll, 1);

    paBot = new QFrame(this);
    paBot->setObjectName(QStringLiteral("paBot"));
    paBot->setFixedHeight(BottomPanelHeight);
    auto* botRow = new QHBoxLayout(paBot);
    botRow->setContentsMargins(4, 2, 4, 2);
    bb__Parent = new QPushButton(QStringLiteral("&Parent"), paBot);
    bb__Parent->setObjectName(QStringLiteral("bb__Parent"));
    bb__Close = new QPushButton(QStringLiteral("&Fermer"), paBot);
    bb__Close->setObjectName(QStringLiteral("bb__Close"));
    botRow->addWidget(bb__Parent);
    botRow->addStretch();
    botRow->addWidget(bb__Close);
    outer->addWidget(paBot);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    outer->addWidget(StatusBar);
    // A value refused by a numeric field is told here with the range the
    // field accepts, also by the editors that hide the bar: it shows while
    // the message lasts.
    StatusBar->setProperty("showsRefusals", true);
    connect(StatusBar, &QStatusBar::messageChanged, StatusBar, [bar = StatusBar](const QString& message) {
        if (!message.isEmpty() && bar->isHidden()) {
            bar->setProperty("shownForMessage", true);
            bar->show();
        } else if (message.isEmpty() && bar->property("shownForMessage").toBool()) {
            bar->setProperty("shownForMessage", false);
            bar->hide();
        }
    });

    connect(bb__Parent, &QPushButton::clicked, this, [this] { bb__ParentClick(); });
    connect(bb__Model, &QPushButton::clicked, this, [this] { bb__ModelClick(); });
    connect(bb__Unlink, &QPushButton::clicked, this, [this] { bb__UnlinkClick(); });
    connect(bb__ResetModel, &QPushButton::clicked, this, [this] { bb__ResetModelClick(); });
    connect(bb__Close, &QPushButton::clicked, this, &QWidget::close);
    connect(bb__ConfirmImport, &QPushButton::clicked, this, [this] {
        if (!m_element)
            return;
        m_element->ConfirmImportCheck(PanelMarks());
        RefreshImportCheck();
    });

    SetDesignSize(391, 389, 391, 389);
}

TfmElement::~TfmElement()
{
    if (m_element && m_element->Editor() == this)
        m_element->EditorClosed();
}

void TfmElement::SetDesignSize(int width, int height, int minWidth, int minHeight)
{
    setMinimumSize(minWidth, minHeight);
    resize(width, height);
}

QSize TfmElement::ContentMinimumSize() const { return ContentMinimumSizeAt(width()); }

QSize TfmElement::ContentMinimumSizeAt(int windowWidth) const
{
    // The window's layout as if the client area did not scroll.
    QWidget* client = m_scroll->widget();
    client->ensurePolished();
    QSize need = client->minimumSizeHint().expandedTo(client->minimumSize());
    const QSize around = layout()->minimumSize() - m_scroll->minimumSizeHint();
    need.rwidth() = std::max(need.width(), layout()->minimumSize().width());
    // Wrapped texts need more height in a narrower window; they are
    // measured as the client area is wide while its scroll bar shows, so
    // that a bar shown once while the window opens goes again.
    if (client->hasHeightForWidth()) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        need.rheight() = std::max(need.height(), client->heightForWidth(std::max(windowWidth - bar, need.width())));
    }
    need.rheight() += std::max(0, around.height());
    // The line of an import's check wraps at the window's width: its lines
    // are counted beside the client area, which would scroll otherwise.
    if (paImportCheck && !paImportCheck->isHidden() && paImportCheck->hasHeightForWidth())
        need.rheight() += std::max(0, paImportCheck->heightForWidth(std::max(windowWidth, need.width()))
                                          - paImportCheck->minimumSizeHint().height());
    return need.expandedTo(minimumSize());
}

void TfmElement::MeasureAfresh()
{
    // A page not shown yet keeps the sizes its layouts had when it was
    // hidden: texts translated or filled in since, and lists filled before
    // their first showing, would be counted only once the user opens the
    // page, and the window would then scroll sideways.
    QWidget* client = m_scroll->widget();
    for (QComboBox* combo : client->findChildren<QComboBox*>()) {
        const QComboBox::SizeAdjustPolicy policy = combo->sizeAdjustPolicy();
        if (policy != QComboBox::AdjustToContentsOnFirstShow)
            continue;
        // A change of policy forgets the list's width: it is measured again
        // from its present items.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setSizeAdjustPolicy(policy);
    }
    // Every page of a stack counts with the height its wrapped captions
    // take at the window's width, not only the page in front.
    for (QStackedWidget* stack : client->findChildren<QStackedWidget*>())
        for (int i = 0; i < stack->count(); ++i)
            if (QWidget* page = stack->widget(i); !page->sizePolicy().retainSizeWhenHidden()) {
                QSizePolicy policy = page->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                page->setSizePolicy(policy);
            }
    for (QWidget* w : client->findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* l : client->findChildren<QLayout*>())
        l->invalidate();
    if (QLayout* l = client->layout())
        l->invalidate();
}

namespace {

// A control that the user meets on its page: every page around it has its
// tab shown, and every stack around it shows it (or shows it by its tab).
bool OnShownPages(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w; p && p != top; p = p->parentWidget()) {
        auto* stack = qobject_cast<const QStackedWidget*>(p->parentWidget());
        if (!stack) {
            if (p->isHidden())
                return false;
            continue;
        }
        if (auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget())) {
            if (!tabs->isTabVisible(tabs->indexOf(const_cast<QWidget*>(p))))
                return false;
        } else if (stack->currentWidget() != p) {
            return false;
        }
    }
    return true;
}

} // namespace

int TfmElement::HiddenInScrollBoxes() const
{
    // A scroll box of a page (a long form of its own) shows whole where the
    // screen has room for it: the window grows by what the box hides.
    QWidget* client = m_scroll->widget();
    int hidden = 0;
    for (QScrollArea* box : client->findChildren<QScrollArea*>()) {
        QWidget* content = box->widget();
        if (!content || !box->widgetResizable() || !OnShownPages(box, client))
            continue;
        const int across = std::max(box->viewport()->width(), content->minimumSizeHint().width());
        const int tall = content->hasHeightForWidth() ? content->heightForWidth(across) : -1;
        const int wants = std::max(tall, content->minimumSizeHint().height());
        hidden = std::max(hidden, wants - box->minimumSizeHint().height());
    }
    return hidden;
}

void TfmElement::FitToContent()
{
    // The designed size is a minimum: the window grows to what its controls
    // need, within the screen, where the client area then scrolls.
    const QSize room = RoomOnScreen(this);
    // The rows of tabs read whole where the screen has room for them: they
    // are measured without their scroll arrows, which come back for a row
    // that grows later or where the screen is too narrow.
    QList<QTabBar*> rows;
    for (QTabWidget* tabs : m_scroll->widget()->findChildren<QTabWidget*>())
        if (QTabBar* row = tabs->tabBar(); row->usesScrollButtons()) {
            row->setUsesScrollButtons(false);
            rows << row;
        }
    // The size the window had before it was fitted is a minimum; the
    // height is that of the controls at the window's width.
    const auto heightAt = [this](int w) { return std::max(m_openingSize.height(), ContentMinimumSizeAt(w).height()); };
    MeasureAfresh();
    int wide = std::max(m_openingSize.width(), ContentMinimumSize().width());
    if (!rows.isEmpty()) {
        for (QTabBar* row : rows)
            row->setUsesScrollButtons(true);
        MeasureAfresh();
        if (wide > room.width())
            wide = std::max(m_openingSize.width(), ContentMinimumSize().width());
    }
    QSize target(wide, heightAt(wide));
    // Captions that wrap make the window taller as it gets narrower: where
    // the screen is too low for it, the window grows sideways first.
    if (target.height() > room.height() && target.width() < room.width() && heightAt(room.width()) <= room.height()) {
        int low = target.width() + 1;
        int high = room.width();
        while (low < high) {
            const int mid = (low + high) / 2;
            if (heightAt(mid) <= room.height())
                high = mid;
            else
                low = mid + 1;
        }
        target = QSize(high, heightAt(high));
    }
    // Room for the scroll bars where the screen is too small.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (target.width() > room.width())
        target.rheight() += bar;
    if (target.height() > room.height())
        target.rwidth() += bar;
    target.rheight() += HiddenInScrollBoxes();
    target = target.boundedTo(room);
    // A designed minimum larger than the screen gives way: the client area
    // scrolls, the window's own buttons stay on the screen.
    if (const QSize minimum = minimumSize().boundedTo(room); minimum != minimumSize())
        setMinimumSize(minimum);
    if (target != size())
        resize(target);
}

void TfmElement::KeepOnScreen()
{
    ::KeepOnScreen(this);
}

namespace {

// What the buttons that show a sign only ("+", "...", a picture) do, by
// component name: their hints.
struct TSignButtonHint {
    const char* name;
    const char* key;
    const char* french;
};
const TSignButtonHint kSignButtonHints[] = {
    {"bbContainerStyle", "ContainerStyle_hint", "Présentation de la liste"},
    {"bbContainerSort", "ContainerSort_hint", "Ordre de la liste"},
    {"bbEditMaterials", "EditLayers_hint", "Editer les couches de l'élément"},
    {"buRosevent", "Rosevent_hint", "Choisir l'orientation sur la rose des vents"},
    {"bbSearchGlz", "SearchGlazing_hint", "Rechercher un vitrage dans la bibliothèque"},
    {"bbSearchGlz2", "SearchGlazing_hint", "Rechercher un vitrage dans la bibliothèque"},
    {"bbShowGlazing", "ShowGlazing_hint", "Ouvrir la bibliothèque des vitrages"},
    {"bbShowGlazing2", "ShowGlazing_hint", "Ouvrir la bibliothèque des vitrages"},
    {"buProduzione", "PickProduzione_hint", "Choisir le rendement de production dans le tableau"},
    {"buRegolazione", "PickRegolazione_hint", "Choisir le rendement de régulation dans le tableau"},
    {"buDistribuzione", "PickDistribuzione_hint", "Choisir le rendement de distribution dans le tableau"},
    {"buEmissione", "PickEmissione_hint", "Choisir le rendement d'émission dans le tableau"},
};

} // namespace

void TfmElement::FormCreate()
{
    m_created = true;
    m_loading = false;
    // A refused figure is told by the caption the window shows for it.
    for (TNumericEdit* field : findChildren<TNumericEdit*>())
        if (!field->HasCaptionSource())
            field->SetCaptionSource([this, field] { return FieldCaption(field); });
    for (const TSignButtonHint& h : kSignButtonHints)
        for (QAbstractButton* b : findChildren<QAbstractButton*>(QLatin1String(h.name)))
            if (b->toolTip().isEmpty())
                SetCodeHint(b, h.key, QString::fromUtf8(h.french));
    if (TCoreServices* core = Core()) {
        if (TTranslater* tr = core->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
        // Any change of the project may move a figure or a list of this
        // window (a zone renamed, a wall elsewhere changed, the calculation
        // type switched): the window follows once the change is done.
        const auto later = [this] {
            if (m_projectChangePending)
                return;
            m_projectChangePending = true;
            QTimer::singleShot(0, this, [this] {
                m_projectChangePending = false;
                ProjectChanged();
            });
        };
        connect(core, &TCoreServices::elementChanged, this, later);
        connect(core, &TCoreServices::elementAdded, this, later);
        connect(core, &TCoreServices::elementRemoved, this, later);
        connect(core, &TCoreServices::modelsChanged, this, later);
        connect(core, &TCoreServices::calcTypeChanged, this, later);
    }
}

void TfmElement::ProjectChanged()
{
    if (!m_element || m_loading)
        return;
    {
        LoadingScope loading(*this);
        RefreshElementLists();
    }
    UpdateControls();
    // A mark's words may follow the change (a mark confirmed elsewhere, the
    // calculation type switched).
    RefreshImportCheck();
}

void TfmElement::SetElement(TElement* element)
{
    if (!m_created)
        FormCreate();
    m_element = element;
}

// ---- Window life ---------------------------------------------------------------------

void TfmElement::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfmElement::CloseEditor()
{
    // The element has already forgotten the window.
    m_element = nullptr;
    close();
}

void TfmElement::ElementDestroyed()
{
    m_element = nullptr;
    m_bindings.clear();
    hide();
    deleteLater();
}

void TfmElement::ShowPage(const QString& pageName)
{
    for (QTabWidget* pages : findChildren<QTabWidget*>()) {
        QWidget* page = pages->findChild<QWidget*>(pageName);
        const int index = page ? pages->indexOf(page) : -1;
        if (index >= 0 && pages->isTabVisible(index)) {
            pages->setCurrentIndex(index);
            return;
        }
    }
}

void TfmElement::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    LoadFromElement();
    if (!m_fitted) {
        m_fitted = true;
        m_openingSize = size();
        FitToContent();
        // Texts the editor sets once the project's changes are through (a
        // label of the calculation type) may need more room: the window
        // opens whole all the same.
        QTimer::singleShot(0, this, [this] {
            FitToContent();
            KeepOnScreen();
        });
    }
    PlaceWindow();
    KeepOnScreen();
}

namespace {

// Where a window of an element opens: just below the main window's strip
// and right of the element list (200 pixels without it), shifted at random
// by 0..99 pixels down and right. False without a main window.
bool OpeningCorner(QPoint& corner)
{
    QWidget* mainWindow = TopLevelNamed("fmMain");
    if (!mainWindow)
        return false;
    const int r1 = static_cast<int>(QRandomGenerator::global()->bounded(100));
    const int r2 = static_cast<int>(QRandomGenerator::global()->bounded(100));
    QWidget* inspector = TopLevelNamed("fmObjectInspector");
    const QRect frame = mainWindow->frameGeometry();
    corner = QPoint(frame.left() + (inspector ? inspector->frameGeometry().width() : 200) + r2,
                    frame.top() + frame.height() + r1);
    return true;
}

void PlaceInFreeArea(QWidget* window)
{
    QPoint corner;
    if (!OpeningCorner(corner))
        return;
    // The area below the strip; the frame counts.
    const QRect strip = TopLevelNamed("fmMain")->frameGeometry();
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(corner, QSize(1024, 768));
    if (strip.bottom() + 1 > area.top() && strip.bottom() < area.bottom())
        area.setTop(strip.bottom() + 1);
    const QMargins frame = FrameMargins(window);
    const QSize room = area.size().shrunkBy(frame);
    if (window->height() > room.height() || window->width() > room.width())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    const QSize whole = window->size().grownBy(frame);
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - whole.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - whole.height())));
    MoveFrameTo(window, corner);
}

// Places its window in the free area each time it is shown.
class TFreeAreaPlacer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType())
            PlaceInFreeArea(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void OpenInFreeArea(QWidget* window)
{
    static const char* const placed = "helvoraFreeArea";
    if (window && !window->property(placed).toBool()) {
        window->setProperty(placed, true);
        window->installEventFilter(new TFreeAreaPlacer(window));
    }
}

void TfmElement::PlaceWindow()
{
    QPoint corner;
    if (OpeningCorner(corner))
        MoveFrameTo(this, corner);
}

void TfmElement::PostPendingEditsOfAll()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TfmElement*>(w))
            form->PostPendingEdits();
}

void TfmElement::closeEvent(QCloseEvent* event)
{
    PostPendingEdits();
    if (m_element && m_element->Editor() == this)
        m_element->EditorClosed();
    m_element = nullptr;
    QWidget::closeEvent(event);
}

// ---- Protocol ------------------------------------------------------------------------

void TfmElement::RefreshCaption()
{
    if (!m_element)
        return;
    if (m_element->IsModel()) {
        setWindowTitle(QStringLiteral("-> ") + m_element->Name());
        QPalette p = palette();
        p.setColor(QPalette::Window, Rgb(ModelBackground));
        setPalette(p);
        setAutoFillBackground(true);
        return;
    }
    TCoreServices* core = Core();
    if ((core && core->Building() == m_element) || m_element->ElementType() == eltElemBuilding) {
        setWindowTitle(m_element->Name());
        return;
    }
    // The path of names below the building, joined by backslashes.
    QString caption;
    for (const TElement* e = m_element; e && e->ElementType() != eltElemBuilding; e = e->Parent())
        caption = caption.isEmpty() ? e->Name() : e->Name() + QStringLiteral("\\") + caption;
    if (m_element->Model())
        caption += QStringLiteral(" <- ") + m_element->Model()->Name();
    setWindowTitle(caption);
}

void TfmElement::LoadFromElement()
{
    if (!m_element)
        return;
    LoadingScope loading(*this);
    RefreshCaption();
    if (m_element->Model()) {
        paModel->show();
    } else if (!paModel->isHidden()) {
        paModel->hide();
        const int h = ModelPanelHeight;
        if (minimumHeight() != 0)
            setMinimumHeight(minimumHeight() - h);
        if (maximumHeight() != 0 && maximumHeight() != QWIDGETSIZE_MAX)
            setMaximumHeight(maximumHeight() - h);
        resize(width(), height() - h);
    }
    if (m_element->IsModel())
        bb__Parent->hide();
    LoadBoundControls();
    UpdateControls();
    RefreshImportCheck();
}

void TfmElement::UpdateControls() { ColourBoundControls(); }

void TfmElement::RefreshImportCheck()
{
    if (!paImportCheck)
        return;
    TCoreServices* core = Core();
    const QString message =
        m_element ? m_element->ImportCheckMessage(core ? core->CalcType() : -1, PanelMarks()) : QString();
    laImportCheck->setText(UnbrokenKeysText(message, laImportCheck->font()));
    paImportCheck->setVisible(!message.isEmpty());
}

bool TfmElement::TellsMarkItself(const QStringList&) const { return false; }

TElement::TMarkFilter TfmElement::PanelMarks() const
{
    return [this](const QStringList& check) { return !TellsMarkItself(check); };
}

void TfmElement::AfterTranslate(int /*language*/) { AfterTranslate(); }

void TfmElement::FillThermalBridgeTypes(QComboBox* combo)
{
    static const char* const french[] = {
        "1 – dalle de balcon, avant-toit",
        "2 – liaison massive coupant l'isolation",
        "3 – arête (faîte, corniche, socle)",
        "4 – cadre élargi, caisson de store",
        "5 – fenêtre contre mur (embrasure, tablette, linteau)"};
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    for (int type = 1; type <= 5; ++type) {
        const QString fallback = QString::fromUtf8(french[type - 1]);
        const QString text = Core() ? Core()->TranslateKey(QStringLiteral("ThermalBridgeType%1").arg(type), fallback)
                                    : fallback;
        if (combo->count() >= type)
            combo->setItemText(type - 1, text);
        else
            combo->addItem(text, type);
    }
    // The meaning is read in full, in the field as in its list.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FitDropDownWidth(combo);
}

void TfmElement::SetCodeHint(QWidget* control, const char* key, const QString& french)
{
    if (!control)
        return;
    m_codeHints.append({control, key, french});
    control->setToolTip(window_texts::Tr(key, french));
}

void TfmElement::AfterTranslate()
{
    for (const CodeHint& h : m_codeHints)
        if (h.Control)
            h.Control->setToolTip(window_texts::Tr(h.Key, h.French));
    for (QComboBox* combo : findChildren<QComboBox*>(QStringLiteral("cbType_ThermalBriges")))
        FillThermalBridgeTypes(combo);
    for (TNumericEdit* field : findChildren<TNumericEdit*>())
        field->Retranslate();
    RefreshCaption();
    // Texts that the editor builds in code follow the new language.
    if (m_element && !m_loading)
        UpdateControls();
    RefreshImportCheck();
    // An open window takes the room the new language's captions need.
    ContentGrew();
}

void TfmElement::ContentGrew()
{
    if (m_fitted && isVisible())
        QTimer::singleShot(0, this, [this] {
            const QSize before = size();
            FitToContent();
            if (size() != size().expandedTo(before))
                resize(size().expandedTo(before));
            KeepOnScreen();
        });
}

void TfmElement::ShowRefusalLine(QLabel* line, const QString& why)
{
    if (!line)
        return;
    const bool grew = !why.isEmpty() && (line->isHidden() || why.size() > line->text().size());
    line->setText(why);
    line->setVisible(!why.isEmpty());
    if (grew)
        ContentGrew();
}

bool TfmElement::ShowFigureRefusal(TNumericEdit* field, double held, bool inUse, QLabel* line, QLabel* mark)
{
    const bool refused = !IsBuildingFigure(held);
    QString why;
    if (refused) {
        const QString shown = field->text().isEmpty() ? QString::number(held, 'g', 6) : field->text();
        why = window_texts::Tr("FixedUValueRefused",
                               QStringLiteral(u"La valeur %1 est refusée\u00a0: aucun bâtiment n'a cette valeur, le "
                                              u"calcul ne peut pas former ses résultats. Corrigez-la."))
                  .arg(shown);
    }
    ShowRefusalLine(line, why);
    // Typing a sound figure in place of a refused one keeps the field open
    // until the user leaves it; leaving it closes it again where unused.
    field->setEnabled(inUse || refused || field->hasFocus());
    if (!field->property("refusalWatched").toBool()) {
        field->setProperty("refusalWatched", true);
        connect(field, &QLineEdit::editingFinished, this, [this] {
            if (m_element && !m_loading)
                UpdateControls();
        });
    }
    if (!mark)
        return refused;
    // The mark's own remark, kept while the refusal stands in its place.
    const QString standing = mark->property("refusalShown").toString();
    if (refused) {
        if (mark->toolTip() != standing)
            mark->setProperty("ownToolTip", mark->toolTip());
        mark->setProperty("refusalShown", why);
        mark->setToolTip(why);
        mark->show();
    } else {
        if (!standing.isEmpty() && mark->toolTip() == standing)
            mark->setToolTip(mark->property("ownToolTip").toString());
        mark->setProperty("refusalShown", QVariant());
        mark->hide();
    }
    return refused;
}

// ---- Writing properties --------------------------------------------------------------

void TfmElement::SetPropertyValue(const Variant& value, bool inherited, bool markModified, bool notify,
                                  int property)
{
    if (m_loading || !m_element || property < 0 || property >= m_element->PropertyCount())
        return;
    m_element->SetValue(property, value, inherited, markModified, notify);
    UpdateControls();
    RefreshImportCheck();
}

void TfmElement::SetPropertyValue(const Variant& value, bool inherited, bool markModified, bool notify,
                                  const Setter& setter)
{
    if (m_loading || !m_element || !setter)
        return;
    setter(value, inherited, markModified, notify);
    UpdateControls();
    RefreshImportCheck();
}

void TfmElement::SetPropertyBool(bool checked, bool inherited, bool markModified, bool notify,
                                 int property)
{
    SetPropertyValue(Variant(checked ? 1 : 0), inherited, markModified, notify, property);
}

void TfmElement::SetPropertyObject(QComboBox* combo, bool inherited, bool markModified, bool notify,
                                   int property)
{
    if (!combo || combo->currentIndex() < 0)
        return;
    SetPropertyValue(Variant(combo->currentData().toInt()), inherited, markModified, notify, property);
}

// ---- Helpers ---------------------------------------------------------------------------

void TfmElement::FitDropDownWidth(QComboBox* combo)
{
    if (!combo)
        return;
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i)));
    combo->view()->setMinimumWidth(qMax(combo->width(), widest + 30));
}

bool TfmElement::ShowForCalcType(int calcType, unsigned char applicability, const QList<QWidget*>& controls)
{
    const bool visible = applicability == 0
        || (calcType >= 0 && calcType <= 7 && ((applicability >> calcType) & 1));
    for (QWidget* c : controls)
        if (c)
            c->setVisible(visible);
    return visible;
}

void TfmElement::ShowFirstVisibleTab(QTabWidget* pages, bool keep)
{
    if (!pages)
        return;
    const int current = pages->currentIndex();
    if (keep && current >= 0 && pages->isTabVisible(current))
        return;
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->isTabVisible(i)) {
            pages->setCurrentIndex(i);
            return;
        }
    }
}

void TfmElement::SetFontColor(QWidget* control, unsigned rgb)
{
    if (!control)
        return;
    QPalette p = control->palette();
    const QColor c = Rgb(rgb);
    if (p.color(QPalette::Active, QPalette::Text) == c && p.color(QPalette::Active, QPalette::WindowText) == c)
        return;
    SetEnabledColor(p, QPalette::Text, c);
    SetEnabledColor(p, QPalette::WindowText, c);
    SetEnabledColor(p, QPalette::ButtonText, c);
    control->setPalette(p);
}

void TfmElement::SetEnabledColor(QPalette& palette, QPalette::ColorRole role, const QColor& colour)
{
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
}

unsigned TfmElement::FontColor(const QWidget* control)
{
    return control ? (control->palette().color(QPalette::Active, QPalette::Text).rgb() & 0xFFFFFFu) : 0u;
}

unsigned TfmElement::PropertyColor(int property) const
{
    if (!m_element || property < 0 || property >= m_element->PropertyCount())
        return 0;
    return TdmHelvora::PropertyFontColor(m_element->Cell(property));
}

// ---- Binding ----------------------------------------------------------------------------

int TfmElement::BoundIndex(const Binding& b) const
{
    return m_element ? m_element->PropertyIndex(b.key) : -1;
}

void TfmElement::BindNumeric(TNumericEdit* edit, const QString& key)
{
    m_bindings.append({edit, key, BindKind::Numeric, 0, nullptr});
    const Binding b = m_bindings.last();
    connect(edit, &QLineEdit::textChanged, this, [this, b] { WriteBinding(b); });
}

void TfmElement::BindRadio(QAbstractButton* button, const QString& key, int value)
{
    m_bindings.append({button, key, BindKind::Radio, value, nullptr});
    const QString k = key;
    // A click writes the value of every radio of the property that is checked.
    connect(button, &QAbstractButton::clicked, this, [this, k] {
        for (const Binding& b : std::as_const(m_bindings))
            if (b.kind == BindKind::Radio && b.key == k && b.control
                && static_cast<QAbstractButton*>(b.control.data())->isChecked())
                WriteBinding(b);
    });
}

void TfmElement::BindCheck(QCheckBox* box, const QString& key)
{
    m_bindings.append({box, key, BindKind::Check, 0, nullptr});
    const Binding b = m_bindings.last();
    connect(box, &QCheckBox::clicked, this, [this, b] { WriteBinding(b); });
}

void TfmElement::BindCombo(QComboBox* combo, const QString& key)
{
    m_bindings.append({combo, key, BindKind::Combo, 0, nullptr});
    const Binding b = m_bindings.last();
    connect(combo, &QComboBox::activated, this, [this, b] { WriteBinding(b); });
}

void TfmElement::DeclareField(QWidget* control, const QString& key, QWidget* caption)
{
    m_bindings.append({control, key, BindKind::Declared, 0, caption});
}

void TfmElement::SetFieldCaption(QWidget* control, QWidget* caption)
{
    for (Binding& b : m_bindings)
        if (b.control == control)
            b.caption = caption;
}

void TfmElement::SetTableFieldCaption(QWidget* control, QWidget* row, QWidget* column, QWidget* unit)
{
    m_tableCaptions.insert(control, {row, column, unit});
}

void TfmElement::SetTableFieldCaption(QWidget* control, const QList<QWidget*>& parts)
{
    QList<QPointer<QWidget>> held;
    for (QWidget* part : parts)
        held.append(part);
    m_tableCaptions.insert(control, held);
}

void TfmElement::WriteBinding(const Binding& b)
{
    if (m_loading || !m_element || !b.control || b.kind == BindKind::Declared)
        return;
    const int index = BoundIndex(b);
    if (index < 0)
        return;
    switch (b.kind) {
    case BindKind::Numeric: {
        auto* edit = static_cast<TNumericEdit*>(b.control.data());
        const Variant value = m_element->PropertyInfo(index).Kind == pkInt
            ? Variant(static_cast<int>(edit->AsInteger()))
            : Variant(edit->asFloat());
        SetPropertyValue(value, false, true, true, index);
        break;
    }
    case BindKind::Radio:
        SetPropertyValue(Variant(b.value), false, true, true, index);
        break;
    case BindKind::Check:
        SetPropertyBool(static_cast<QCheckBox*>(b.control.data())->isChecked(), false, true, true, index);
        break;
    case BindKind::Combo:
        SetPropertyObject(static_cast<QComboBox*>(b.control.data()), false, true, true, index);
        break;
    case BindKind::Declared:
        break;
    }
}

void TfmElement::LoadBoundControls()
{
    if (!m_element)
        return;
    LoadingScope loading(*this);
    for (const Binding& b : std::as_const(m_bindings)) {
        const int index = BoundIndex(b);
        if (!b.control || index < 0)
            continue;
        switch (b.kind) {
        case BindKind::Numeric:
            static_cast<TNumericEdit*>(b.control.data())->ShowStoredValue(m_element->GetFloat(index, 0));
            break;
        case BindKind::Radio: {
            // A value that is none of the options leaves every one unselected,
            // also after one was.
            auto* button = static_cast<QAbstractButton*>(b.control.data());
            if (m_element->GetInt(index, 0) == b.value) {
                button->setChecked(true);
            } else if (button->isChecked()) {
                QButtonGroup* group = button->group();
                const bool exclusive = group ? group->exclusive() : button->autoExclusive();
                group ? group->setExclusive(false) : button->setAutoExclusive(false);
                button->setChecked(false);
                group ? group->setExclusive(exclusive) : button->setAutoExclusive(exclusive);
            }
            break;
        }
        case BindKind::Check:
            static_cast<QCheckBox*>(b.control.data())->setChecked(IsChosen(*m_element, index));
            break;
        case BindKind::Combo: {
            auto* combo = static_cast<QComboBox*>(b.control.data());
            combo->setCurrentIndex(combo->findData(m_element->GetInt(index, 0)));
            break;
        }
        case BindKind::Declared:
            break;   // the editor fills it
        }
    }
}

void TfmElement::ColourBoundControls()
{
    for (const Binding& b : std::as_const(m_bindings))
        if (b.control && b.kind != BindKind::Declared)
            SetFontColor(b.control, PropertyColor(BoundIndex(b)));
}

TNumericEdit* TfmElement::AddNumericRow(QGridLayout* grid, int row, const QString& key,
                                        const QString& labelName, const QString& labelText, int decimals)
{
    auto* label = new QLabel(labelText);
    label->setObjectName(labelName.isEmpty() ? QStringLiteral("la__") + key : labelName);
    auto* edit = new TNumericEdit;
    edit->setObjectName(QStringLiteral("en") + key);
    edit->SetValueType(vtFloat);
    edit->SetDecimal(decimals);
    label->setBuddy(edit);
    FitNumberField(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1, Qt::AlignLeft);
    BindNumeric(edit, key);
    return edit;
}

void TfmElement::FitNumberField(TNumericEdit* edit)
{
    // Room for seven digits, a sign and two decimals, and not much more.
    const int digits = edit->fontMetrics().horizontalAdvance(QStringLiteral("-0000000.00")) + 16;
    edit->setMinimumWidth(digits);
    edit->setMaximumWidth(digits * 3 / 2);
}

// ---- Buttons ------------------------------------------------------------------------------

void TfmElement::bb__ParentClick()
{
    if (m_element && m_element->Parent())
        m_element->Parent()->OpenEditor();
}

void TfmElement::bb__ModelClick()
{
    if (m_element && m_element->Model())
        m_element->Model()->OpenEditor();
}

void TfmElement::bb__UnlinkClick()
{
    if (m_element)
        m_element->DetachFromModel();
}

void TfmElement::bb__ResetModelClick()
{
    if (!m_element || !m_element->Model())
        return;
    // Every own value goes: the user sees which ones, with their values.
    const QStringList own = OwnValueLines();
    if (!own.isEmpty()) {
        const QString text = window_texts::Tr("ResetModelDrops",
                                              QStringLiteral(u"Revenir au modèle «\u00A0%1\u00A0» abandonne les valeurs propres "
                                                             u"de «\u00A0%2\u00A0»\u00A0:\n%3\n\nRevenir au modèle\u00A0?"))
                                 .arg(m_element->Model()->Name(), m_element->Name(),
                                      QStringLiteral(u"• ") + own.join(QStringLiteral(u"\n• ")))
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!AskModelQuestion(this, text))
            return;
    }
    if (m_element)
        m_element->ReattachToModel();
}

namespace {

bool AskModelInABox(QWidget* parent, const QString& caption, const QString& text)
{
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

TfmElement::ModelQuestion& ModelQuestionHook()
{
    static TfmElement::ModelQuestion question = AskModelInABox;
    return question;
}

// A caption as a line of text: without mnemonics, markup, line breaks and
// the closing colon.
QString PlainCaption(QString text)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return OneLineCaption(text);
}

// The label in front of a control in the grid that holds it.
// The grid that lays a control out and the control's cell in it.
QGridLayout* GridCell(const QWidget* control, int& row, int& column)
{
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return nullptr;
    for (QGridLayout* grid : parent->findChildren<QGridLayout*>())
        if (const int at = grid->indexOf(const_cast<QWidget*>(control)); at >= 0) {
            int rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            return grid;
        }
    return nullptr;
}

// The widget in a cell of a grid (nullptr: none).
QWidget* WidgetAt(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = row >= 0 && column >= 0 ? grid->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

QLabel* LabelBeside(QWidget* control)
{
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return nullptr;
    for (QLabel* label : parent->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label;
    int row = 0, column = 0;
    QGridLayout* grid = GridCell(control, row, column);
    if (!grid)
        return nullptr;
    for (int c = column - 1; c >= 0; --c)
        if (auto* label = qobject_cast<QLabel*>(WidgetAt(grid, row, c)))
            return label;
    // Else the caption right above it (not a figure shown there).
    if (auto* label = qobject_cast<QLabel*>(WidgetAt(grid, row - 1, column));
        label && !ComponentKey(label->objectName()).isEmpty())
        return label;
    return nullptr;
}

} // namespace

void TfmElement::SetModelQuestion(ModelQuestion question)
{
    ModelQuestionHook() = question ? std::move(question) : ModelQuestion(AskModelInABox);
}

bool TfmElement::AskModelQuestion(QWidget* parent, const QString& text)
{
    return ModelQuestionHook()(parent, window_texts::Tr("ModelQuestion", QStringLiteral(u"Modèle")), text);
}

QWidget* TfmElement::ControlOf(const QString& key) const
{
    for (const Binding& b : m_bindings)
        if (b.control && b.key.compare(key, Qt::CaseInsensitive) == 0) {
            if (b.kind != BindKind::Radio)
                return b.control;
            if (static_cast<QAbstractButton*>(b.control.data())->isChecked())
                return b.control;
        }
    for (const Binding& b : m_bindings)
        if (b.control && b.key.compare(key, Qt::CaseInsensitive) == 0)
            return b.control;
    for (const QString& prefix : {QStringLiteral("en"), QStringLiteral("ck__"), QStringLiteral("ck"),
                                  QStringLiteral("cb"), QStringLiteral("cb__")})
        if (QWidget* w = findChild<QWidget*>(prefix + key))
            return w;
    return nullptr;
}

QList<TfmElement::TPropertyField> TfmElement::PropertyFields() const
{
    QList<TPropertyField> fields;
    QSet<QString> bound;
    for (const Binding& b : m_bindings)
        if (b.control) {
            fields.append({b.control.data(), b.key});
            bound.insert(b.key.toLower());
        }
    // Fields named for their property that the editor fills by hand.
    if (m_element)
        for (int i = 0; i < m_element->PropertyCount(); ++i) {
            const QString key = m_element->PropertyInfo(i).Key;
            if (!bound.contains(key.toLower()))
                if (QWidget* control = ControlOf(key))
                    fields.append({control, key});
        }
    return fields;
}

namespace {

// The text a widget shows as a caption: a label's text, a group's title, a
// button's text, a tab page's tab.
QString CaptionTextOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (w && w->parentWidget())
        if (auto* tabs = qobject_cast<const QTabWidget*>(w->parentWidget()->parentWidget()))
            if (const int at = tabs->indexOf(const_cast<QWidget*>(w)); at >= 0)
                return tabs->tabText(at);
    return QString();
}

} // namespace

QWidget* TfmElement::FieldCaptionWidget(const QWidget* control) const
{
    if (!control)
        return nullptr;
    if (const auto table = m_tableCaptions.constFind(control); table != m_tableCaptions.cend())
        return table->value(0);
    for (const Binding& b : m_bindings)
        if (b.control == control && b.caption)
            return b.caption;
    // The group that holds it, when the group has a title.
    const auto titledGroup = [this](const QWidget* field) -> QWidget* {
        for (QWidget* w = field->parentWidget(); w && w != this; w = w->parentWidget())
            if (auto* group = qobject_cast<QGroupBox*>(w); group && !PlainCaption(group->title()).isEmpty())
                return group;
        return nullptr;
    };
    if (qobject_cast<const QRadioButton*>(control)) {
        // The choice the options make: their group, the label beside or
        // above them, else their page.
        if (QWidget* group = titledGroup(control))
            return group;
        // The options of one choice share its caption.
        const auto* radio = static_cast<const QRadioButton*>(control);
        QList<QAbstractButton*> options{const_cast<QRadioButton*>(radio)};
        if (radio->group())
            options = radio->group()->buttons();
        for (QAbstractButton* option : std::as_const(options))
            if (QLabel* label = LabelBeside(option))
                return label;
        for (QWidget* w = control->parentWidget(); w && w != this; w = w->parentWidget())
            if (!CaptionTextOf(w).isEmpty())
                return w;
        return nullptr;
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control); button && !PlainCaption(button->text()).isEmpty())
        return const_cast<QWidget*>(control);
    // A figure entered in place of the one worked out stands beside the
    // option or box that takes it: named as that choice.
    int row = 0, column = 0;
    if (QGridLayout* grid = GridCell(control, row, column))
        if (auto* option = qobject_cast<QAbstractButton*>(WidgetAt(grid, row, column - 1));
            option && (qobject_cast<QRadioButton*>(option) || qobject_cast<QCheckBox*>(option)))
            return FieldCaptionWidget(option);
    if (QLabel* label = LabelBeside(const_cast<QWidget*>(control)))
        return label;
    return titledGroup(control);
}

QString TfmElement::FieldCaption(const QWidget* control) const
{
    if (const auto table = m_tableCaptions.constFind(control); table != m_tableCaptions.cend()) {
        QStringList parts;
        for (const QPointer<QWidget>& part : *table)
            parts << PlainCaption(CaptionTextOf(part));
        return TableFieldCaption(parts);
    }
    const QString caption = PlainCaption(CaptionTextOf(FieldCaptionWidget(control)));
    // The unit the window shows right of the field ("[kWh/m²]") names what
    // the figure is measured in: it belongs to the field's name.
    int row = 0, column = 0;
    if (QGridLayout* grid = GridCell(control, row, column); grid && !caption.isEmpty())
        // A unit hidden with its field still names it; a label that stands
        // for another figure while its field is hidden says the field's unit
        // in its property "fieldUnit".
        if (auto* unit = qobject_cast<QLabel*>(WidgetAt(grid, row, column + 1));
            unit && (!unit->isHidden() || control->isHidden())) {
            static const QRegularExpression bracketed(QStringLiteral("^\\[[^\\]]+\\]$"));
            const QVariant fieldUnit = unit->property("fieldUnit");
            const QString text = PlainCaption(fieldUnit.isValid() ? fieldUnit.toString() : unit->text());
            if (bracketed.match(text).hasMatch() && !caption.endsWith(text))
                return TableFieldCaption({caption, text});
        }
    return caption;
}

QString TfmElement::PropertyCaption(int property) const
{
    if (!m_element || property < 0 || property >= m_element->PropertyCount())
        return QString();
    const QString key = m_element->PropertyInfo(property).Key;
    const QString caption = FieldCaption(ControlOf(key));
    // A figure the window has no field for: named as the messages name it.
    return caption.isEmpty() ? ::PropertyCaption(*m_element, property) : caption;
}

QString TfmElement::PropertyValueText(int property) const
{
    if (!m_element || property < 0 || property >= m_element->PropertyCount())
        return QString();
    QWidget* control = ControlOf(m_element->PropertyInfo(property).Key);
    if (auto* radio = qobject_cast<QRadioButton*>(control))
        return PlainCaption(radio->text());
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked() ? window_texts::Tr("ValueChecked", QStringLiteral(u"coché"))
                                : window_texts::Tr("ValueUnchecked", QStringLiteral(u"non coché"));
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    return m_element->ValueToText(property);
}

QStringList TfmElement::OwnValueLines() const
{
    QStringList lines;
    if (!m_element)
        return lines;
    const QString pattern = window_texts::Tr("OwnValueLine", QStringLiteral(u"%1\u00A0: %2"));
    // Each value as its field shows it; a field that shows nothing holds no
    // value the user could miss.
    for (int i = 0; i < m_element->PropertyCount(); ++i)
        if (!m_element->Cell(i).Inherited)
            if (const QString value = PropertyValueText(i); !value.trimmed().isEmpty())
                lines.append(pattern.arg(PropertyCaption(i), value));
    return lines;
}

// ---- Editor classes -----------------------------------------------------------------------

void TfmElement::RegisterEditorClass(const QString& name, Maker maker)
{
    Registry().insert(name, std::move(maker));
}

bool TfmElement::EditorClassRegistered(const QString& name) { return Registry().contains(name); }

TfmElement* TfmElement::CreateFor(TElement* element)
{
    if (!element)
        return nullptr;
    QString name = element->EditorFormClass();
    if (!Registry().contains(name)) {
        // Base editors of the kinds whose own editor is not registered.
        const TElementType t = element->ElementType();
        QStringList fallbacks;
        if (IsZoneType(t))
            fallbacks << (t == eltElemZone ? QStringLiteral("TfmZone") : t == eltElemZoneHeated
                              ? QStringLiteral("TfmZone") : QStringLiteral("TfmZoneOther"));
        if (IsItemType(t) || IsSystemType(t))
            fallbacks << QStringLiteral("TfmItem");
        if (t == eltElemBuilding || IsEnvelopeType(t) || IsZoneType(t))
            fallbacks << QStringLiteral("TfmElementContainer");
        fallbacks << QStringLiteral("TfmElement");
        name.clear();
        for (const QString& f : std::as_const(fallbacks))
            if (Registry().contains(f)) {
                name = f;
                break;
            }
        if (name.isEmpty())
            return nullptr;
    }
    TfmElement* form = Registry().value(name)();
    if (!form)
        return nullptr;
    form->FormCreate();
    form->SetElement(element);
    return form;
}

void TfmElement::InstallEditorFactory(TCoreServices& core)
{
    core.SetEditorFactory([](TElement* element) -> IElementEditor* {
        TfmElement* form = CreateFor(element);
        if (form)
            form->show();
        return form;
    });
}

// ---- TWrapLabel -----------------------------------------------------------------------

QString UnbrokenKeysText(const QString& text, bool noBreakHyphenDrawn)
{
    // Upper-case words joined by hyphens, standing alone ("SBEM-Berechnung"
    // is a word of the sentence, not a key).
    static const QRegularExpression key(QStringLiteral("(?<![\\w-])[A-Z][A-Z0-9]*(?:-[A-Z0-9]+)+(?![\\w-])"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    QString result;
    result.reserve(text.size() + 8);
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = key.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(text).mid(done, m.capturedStart() - done);
        QString word = m.captured();
        if (noBreakHyphenDrawn)
            word.replace(QLatin1Char('-'), QChar(0x2011));
        else
            word.replace(QStringLiteral("-"), QStringLiteral(u"-\u2060"));
        result += word;
        done = m.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result;
}

QString UnbrokenKeysText(const QString& text, const QFont& font)
{
    return UnbrokenKeysText(text, QFontMetrics(font).inFontUcs4(0x2011));
}

TWrapLabel::TWrapLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

QSize TWrapLabel::sizeHint() const
{
    if (!pixmap().isNull())
        return QLabel::sizeHint();
    // The text on one line (each of its own lines whole).
    int line = 0;
    if (textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()))) {
        QTextDocument document;
        document.setDefaultFont(font());
        document.setDocumentMargin(0);
        document.setHtml(text());
        line = static_cast<int>(std::ceil(document.idealWidth()));
    } else {
        for (const QString& part : text().split(u'\n'))
            line = std::max(line, fontMetrics().horizontalAdvance(part));
    }
    const QMargins m = contentsMargins();
    const int width = line + m.left() + m.right() + 2 * margin() + std::max(0, indent());
    return QSize(width, heightForWidth(width));
}
