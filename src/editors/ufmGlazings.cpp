// The glazing library window.
#include "ufmGlazings.h"
#include "model/ui/uGuiScreenFit.h"

#include "uLibraryWindow.h"

#include "uNumericEdit.h"

#include "envelope/uElemItemWinColl.h"
#include "envelope/uElemItemWindow.h"
#include "libraries/uGlazings.h"
#include "systems/uElemItemIsolatedWall.h"
#include "systems/uElemSolarCaptor.h"
#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"
#include "uMemTable.h"
#include "uModels.h"
#include "shell/udmHelvora.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

using window_texts::Tr;

namespace {

// Only these four element kinds use a glazing. A window collector counts when either of its two
// glazings matches, and a solar captor counts when its collector type is the glazing. Every other
// element answers false.
bool UsesGlazing(const TElement* e, const TGlazing* g)
{
    if (auto* w = dynamic_cast<const TElemItemWindow*>(e))
        return w->GetGlazing() == g;
    if (auto* c = dynamic_cast<const TElemItemWinColl*>(e))
        return c->GetGlazing() == g || c->GetGlazing2() == g;
    if (auto* t = dynamic_cast<const TElemItemIsolatedWall*>(e))
        return t->GetGlazing() == g;
    if (auto* s = dynamic_cast<const TElemSolarCaptor*>(e))
        return s->GetCollectorType() == g;
    return false;
}

// Walks the children and also the trash at every level, so an element waiting in the trash still
// holds on to its glazing. A null root adds nothing.
void CollectUsers(TElement* e, const TGlazing* g, QList<TElement*>& users)
{
    if (!e)
        return;
    if (UsesGlazing(e, g))
        users << e;
    for (TElement* c : e->Children())
        CollectUsers(c, g, users);
    for (TElement* c : e->TrashList())
        CollectUsers(c, g, users);
}

QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Without Qt::ItemIsEditable the cell can be selected but never typed into.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

TNumericEdit* NewEdit(QWidget* parent, const char* name, double max)
{
    // Every figure field takes a float with 3 decimals, from 0 up to the given maximum: 100 for U,
    // 1 for the three transmittances.
    auto* e = new TNumericEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetValueType(vtFloat);
    e->SetDecimal(3);
    e->SetValueRange(vrPositiveOrNull);
    e->SetMaxValue(max);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

QList<TElement*> ElementsUsingGlazing(const TGlazing* glazing)
{
    // Searches the building and every model. The result is empty when there is no core service or
    // no glazing. DeleteCurrent refuses the deletion whenever this list is not empty.
    QList<TElement*> users;
    TCoreServices* core = Core();
    if (!core || !glazing)
        return users;
    CollectUsers(core->Building(), glazing, users);
    for (int i = 0; i < core->Models().Count(); ++i)
        CollectUsers(core->Models().Entry(i)->Model(), glazing, users);
    return users;
}

TfmGlazings::MessageFunction& TfmGlazings::ShowMessage()
{
    // A function-local static returned by reference, which tests can replace. By default it shows
    // a warning box with no title.
    static MessageFunction function = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QString(), text);
    };
    return function;
}

TfmGlazings::TfmGlazings(TGlazingList& library, QWidget* parent) : QDialog(parent), m_library(library)
{
    setObjectName(QStringLiteral("fmGlazings"));
    setWindowTitle(QStringLiteral("Vitrages, isolations translucides, capteurs"));
    auto* outer = new QVBoxLayout(this);

    // The column indices (colSupplier … colNorme) set the cell positions in FillGrid and the
    // header order in SetHeaderLabels; the two must stay in step.
    grGlazings = new QTableWidget(0, colCount, this);
    // A name cut short keeps its end, where an entry kept apart at a merge
    // names the file it came from.
    grGlazings->setTextElideMode(Qt::ElideMiddle);
    grGlazings->setObjectName(QStringLiteral("grGlazings"));
    SetHeaderLabels();
    grGlazings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grGlazings->setSelectionBehavior(QAbstractItemView::SelectRows);
    grGlazings->setSelectionMode(QAbstractItemView::SingleSelection);
    grGlazings->verticalHeader()->hide();
    // One line per glazing; the name takes the room the other columns leave.
    grGlazings->setWordWrap(false);
    grGlazings->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grGlazings->horizontalHeader()->setSectionResizeMode(colSupplier, QHeaderView::Interactive);
    grGlazings->setColumnWidth(colSupplier, 160);
    // The name column takes the width the other columns leave, but never less than about 20
    // average characters.
    StretchColumn(grGlazings, colName, grGlazings->fontMetrics().averageCharWidth() * 20);
    outer->addWidget(grGlazings, 1);

    auto* paBot = new QWidget(this);
    paBot->setObjectName(QStringLiteral("paBot"));
    outer->addWidget(paBot);
    auto* detail = new QGridLayout(paBot);
    // Places a caption in column 0 and its field in column 1 of the given row. The hint becomes
    // the caption's tooltip.
    const auto row = [&](int r, const char* name, const QString& text, QWidget* field, const QString& hint = {}) {
        auto* l = new QLabel(text, paBot);
        l->setObjectName(QLatin1String(name));
        l->setToolTip(hint);
        detail->addWidget(l, r, 0);
        // A figure needs a short field; a name a long one.
        if (auto* figure = qobject_cast<TNumericEdit*>(field)) {
            // A refused figure is told by the caption the window shows for it.
            figure->SetCaptionSource([l] { return l->text(); });
            field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) + 24);
            detail->addWidget(field, r, 1, Qt::AlignLeft);
        } else {
            field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 40);
            detail->addWidget(field, r, 1);
        }
    };
    deU = NewEdit(paBot, "deU", 100);
    row(0, "la__U", QStringLiteral(u"U\u00a0: coefficient de transmission thermique [W/(m²·K)]"), deU);
    degg = NewEdit(paBot, "degg", 1);
    row(1, "la__Gg", QStringLiteral("Gg\u00a0: transmission énergétique globale"), degg,
        QStringLiteral("Is the total global solar energy transmittance"));
    degp = NewEdit(paBot, "degp", 1);
    row(2, "la__Gp", QStringLiteral("Gp\u00a0: transmission énergétique perpendiculaire"), degp,
        QStringLiteral("Is the perpendicular total solar energy transmittance"));
    deTLum = NewEdit(paBot, "deTLum", 1);
    row(3, "la__TLum", QStringLiteral(u"TLum\u00a0: coefficient de transmission lumineuse"), deTLum,
        QStringLiteral("This is the visible solar energy transmittance that passes through a glazing system"));
    deSupplier = new QLineEdit(paBot);
    deSupplier->setObjectName(QStringLiteral("deSupplier"));
    row(4, "la__Supplier", QStringLiteral("Producteur"), deSupplier);

    gb__Type_GLZ = new QGroupBox(QStringLiteral("Types de vitrage"), paBot);
    gb__Type_GLZ->setObjectName(QStringLiteral("gb__Type_GLZ"));
    auto* types = new QVBoxLayout(gb__Type_GLZ);
    dk__Vitrage = new QCheckBox(QStringLiteral("Vitrages"), gb__Type_GLZ);
    dk__Vitrage->setObjectName(QStringLiteral("dk__Vitrage"));
    dk__IsolTrans = new QCheckBox(QStringLiteral("Isolations translucides"), gb__Type_GLZ);
    dk__IsolTrans->setObjectName(QStringLiteral("dk__IsolTrans"));
    dk__Captor = new QCheckBox(QStringLiteral("Capteurs"), gb__Type_GLZ);
    dk__Captor->setObjectName(QStringLiteral("dk__Captor"));
    types->addWidget(dk__Vitrage);
    types->addWidget(dk__IsolTrans);
    types->addWidget(dk__Captor);

    rg__Glz_Norme = new QGroupBox(QStringLiteral("Normes de vitrage"), paBot);
    rg__Glz_Norme->setObjectName(QStringLiteral("rg__Glz_Norme"));
    auto* norms = new QVBoxLayout(rg__Glz_Norme);
    const QString normNames[] = {QStringLiteral("Autre normes"), QStringLiteral("EN673/EN410"),
                                 QStringLiteral("EN673/DIN67507")};
    for (int i = 0; i < 3; ++i) {
        rbNorme[i] = new QRadioButton(normNames[i], rg__Glz_Norme);
        rbNorme[i]->setObjectName(QStringLiteral("rg__Glz_Norme_%1").arg(i));
        norms->addWidget(rbNorme[i]);
    }
    // The two groups side by side below the figures, the names beside them
    // all: the panel then fits a small screen's width.
    auto* groups = new QHBoxLayout;
    groups->addWidget(gb__Type_GLZ);
    groups->addWidget(rg__Glz_Norme);
    detail->addLayout(groups, 5, 0, 1, 2);

    auto* laNames = new QLabel(QStringLiteral("Traductions"), paBot);
    laNames->setObjectName(QStringLiteral("la__Traductions"));
    detail->addWidget(laNames, 0, 2);
    // One row per library language, with the language code in a read-only cell. The name cell is a
    // plain item, so it is the only cell the user can type into, and it is only enabled while
    // editing.
    sgNames = new QTableWidget(m_library.LanguageCount(), 2, paBot);
    sgNames->setObjectName(QStringLiteral("sgNames"));
    sgNames->horizontalHeader()->hide();
    sgNames->verticalHeader()->hide();
    sgNames->horizontalHeader()->setStretchLastSection(true);
    // A name on one line beside a narrow language code.
    sgNames->setWordWrap(false);
    sgNames->setColumnWidth(0, sgNames->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 8);
    for (int i = 0; i < m_library.LanguageCount(); ++i) {
        auto* code = Cell(m_library.LanguageCode(i));
        sgNames->setItem(i, 0, code);
        sgNames->setItem(i, 1, new QTableWidgetItem);
    }
    detail->addWidget(sgNames, 1, 2, 5, 1);
    la__ProjectGlazing = EntryNote(paBot, "la__ProjectGlazing",
                                   QStringLiteral("Ce vitrage vient du projet ouvert, dont le fichier ne donne pas "
                                                  "toutes ses valeurs\u00a0: il part avec le projet, à moins que vous "
                                                  "ne l'enregistriez ici"));
    detail->addWidget(la__ProjectGlazing, 6, 2);
    detail->setColumnStretch(2, 1);
    // Every typed name rechecks the names, so Ok stays disabled while any language is left blank.
    connect(sgNames, &QTableWidget::itemChanged, this, [this] { ValidateNames(); });

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    const auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, Enter triggers only Ok, the one default button, and never Add or
        // Modify by focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(bb__Add, "bb__Add", QStringLiteral("&Ajouter"));
    button(bb__Modify, "bb__Modify", QStringLiteral("&Modifier"));
    buttons->addStretch();
    button(bb__Ok, "bb__Ok", QStringLiteral("&Ok"));
    button(bb__Cancel, "bb__Cancel", QStringLiteral("&Annuler"));
    button(bb__close, "bb__close", QStringLiteral("&Fermer"));
    bb__Ok->setDefault(true);
    connect(bb__Add, &QPushButton::clicked, this, [this] { bb__AddClick(); });
    connect(bb__Modify, &QPushButton::clicked, this, [this] { bb__ModifyClick(); });
    connect(bb__Ok, &QPushButton::clicked, this, [this] { bb__OkClick(); });
    connect(bb__Cancel, &QPushButton::clicked, this, [this] { bb__CancelClick(); });
    // Close only accepts the dialog. Stored changes are already written by Ok, so there is nothing
    // left to save here.
    connect(bb__close, &QPushButton::clicked, this, &QDialog::accept);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    outer->addWidget(StatusBar);
    // A figure a field refuses is told here, while the message lasts.
    StatusBar->setProperty("showsRefusals", true);
    StatusBar->hide();
    // The status bar stays hidden until a message arrives and hides again when the message is
    // cleared or times out.
    connect(StatusBar, &QStatusBar::messageChanged, StatusBar,
            [bar = StatusBar](const QString& message) { bar->setVisible(!message.isEmpty()); });
    connect(grGlazings, &QTableWidget::cellDoubleClicked, this, [this] {
        // Modify is enabled only for an unlocked selection outside editing, so a double-click
        // never starts an edit that Modify would refuse.
        if (bb__Modify->isEnabled())
            bb__ModifyClick();
    });
    connect(grGlazings, &QTableWidget::currentCellChanged, this, [this] {
        // While an entry is open the fields hold the user's unsaved values, so moving the current
        // cell must not overwrite them.
        if (!m_editing)
            ShowDetail(SelectedGlazing());
        RefreshControls();
    });

    // The form is translated before it is filled, so the grid and the detail fields get their
    // translated texts from the start.
    if (Core() && Core()->Translater())
        TGuiTranslater(*Core()->Translater()).TranslateForm(this);
    FillGrid();
    ShowDetail(SelectedGlazing());
    RefreshControls();
    ResizeWithinScreen(this, QSize(1020, 600));
    RestoreWindowPlacement(this, "TfmGlazings");
}

void TfmGlazings::done(int result)
{
    // done runs on every way of closing (Close, Escape, the title bar), so the placement is saved
    // each time.
    SaveWindowPlacement(this, "TfmGlazings");
    QDialog::done(result);
}

QString GlazingNormText(const TGlazingList& library, int idNorme)
{
    // The caption is built from the norm's id and the name the library gives for it.
    return TGlazingList::NormCaption(idNorme, library.GetNormName(idNorme));
}

void TfmGlazings::SetHeaderLabels()
{
    // Column titles by their dictionary keys as they stand.
    using window_texts::KeyText;
    grGlazings->setHorizontalHeaderLabels({KeyText("GlazingsSupplier", QStringLiteral("Producteur")),
                                           KeyText("fld_Name", QStringLiteral("Nom")), QStringLiteral("U"),
                                           QStringLiteral("Gg"), QStringLiteral("Gp"),
                                           KeyText("fld_Locked", QStringLiteral("Verrouillé")),
                                           KeyText("GlazingsTGLZ1", QStringLiteral("Vitrage")),
                                           KeyText("GlazingsTGLZ2", QStringLiteral("Isol. trans.")),
                                           KeyText("GlazingsTGLZ4", QStringLiteral("Capteur")),
                                           KeyText("fld_Norme", QStringLiteral("Norme"))});
}

void TfmGlazings::AfterTranslate(int)
{
    // The column titles and the glazing names follow the language menu.
    SetHeaderLabels();
    // While editing, the grid is disabled and the selected glazing is the one under edit, so it is
    // not rebuilt. Otherwise the refill keeps the same glazing current by its pointer.
    if (!m_editing) {
        TGlazing* current = SelectedGlazing();
        FillGrid();
        LocateGlazing(current);
    }
}

// Only the shipped library is locked: what the user's file holds, a
// glazing met in a project included, is the user's to correct or delete.
bool TfmGlazings::Locked(const TGlazing* glazing) { return glazing && glazing->Standard(); }

void TfmGlazings::RefreshProgramTables()
{
    TdmHelvora* dm = TdmHelvora::Instance();
    // Acts only when this window edits the data module's own library; a library given by a test
    // leaves the program's tables alone.
    if (!dm || &dm->Glazings() != &m_library)
        return;
    m_library.FillTable(dm->GlazingTable(), 255);
    dm->RefreshGlazingViews();
}

void TfmGlazings::FillGrid()
{
    // Blocked signals keep currentCellChanged from running ShowDetail for every inserted row.
    const QSignalBlocker block(grGlazings);
    // Sorting is switched off while rows are inserted, since a sorting table would move a row
    // while its cells are still being set.
    grGlazings->setSortingEnabled(false);
    grGlazings->setRowCount(0);
    const int language = m_library.CurrentLanguage();
    const QColor lockedColour(0xFF, 0xD0, 0xD0);
    for (int i = 0; i < m_library.Count(); ++i) {
        TGlazing* g = m_library.Glazing(i);
        const int r = grGlazings->rowCount();
        grGlazings->insertRow(r);
        auto* name = Cell(g->GetName(language));
        // The glazing pointer lives only in the name cell's UserRole, which is the one cell
        // SelectedGlazing and LocateGlazing read. It therefore follows its row through any sort.
        name->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(g)));
        grGlazings->setItem(r, colSupplier, Cell(g->Supplier));
        grGlazings->setItem(r, colName, name);
        grGlazings->setItem(r, colU, Cell(FormatNumber(g->U, 3)));
        grGlazings->setItem(r, colGg, Cell(FormatNumber(g->Gg, 3)));
        grGlazings->setItem(r, colGp, Cell(FormatNumber(g->Gp, 3)));
        auto* locked = Cell(Locked(g) ? QStringLiteral("✓") : QString());
        if (Locked(g))
            locked->setBackground(lockedColour);
        grGlazings->setItem(r, colLocked, locked);
        grGlazings->setItem(r, colTGLZ1, Cell((g->Type & gtWindow) ? QStringLiteral("✓") : QString()));
        grGlazings->setItem(r, colTGLZ2, Cell((g->Type & gtTranslucentInsulation) ? QStringLiteral("✓") : QString()));
        grGlazings->setItem(r, colTGLZ4, Cell((g->Type & gtCollector) ? QStringLiteral("✓") : QString()));
        grGlazings->setItem(r, colNorme, Cell(GlazingNormText(m_library, g->idNorme)));
    }
    AlignNumbersRight(grGlazings);
    grGlazings->setSortingEnabled(true);
    grGlazings->sortByColumn(colName, Qt::AscendingOrder);
    // Selects the first row only when nothing is current, so that LocateGlazing can then move the
    // selection to a chosen glazing.
    if (grGlazings->rowCount() > 0 && grGlazings->currentRow() < 0)
        grGlazings->setCurrentCell(0, colName);
}

TGlazing* TfmGlazings::SelectedGlazing() const
{
    const int r = grGlazings->currentRow();
    // Returns nullptr when the grid is empty or has no current row.
    if (r < 0 || !grGlazings->item(r, colName))
        return nullptr;
    return reinterpret_cast<TGlazing*>(grGlazings->item(r, colName)->data(Qt::UserRole).value<quintptr>());
}

void TfmGlazings::LocateGlazing(TGlazing* glazing)
{
    // A glazing not found in the grid leaves the current row unchanged.
    for (int r = 0; r < grGlazings->rowCount(); ++r) {
        if (reinterpret_cast<TGlazing*>(grGlazings->item(r, colName)->data(Qt::UserRole).value<quintptr>()) == glazing) {
            grGlazings->setCurrentCell(r, colName);
            return;
        }
    }
}

void TfmGlazings::ShowDetail(TGlazing* g)
{
    // Blocking sgNames keeps its itemChanged from running ValidateNames once for each name set
    // here.
    const QSignalBlocker block(sgNames);
    deU->SetValue(g ? g->U : 0);
    degg->SetValue(g ? g->Gg : 0);
    degp->SetValue(g ? g->Gp : 0);
    deTLum->SetValue(g ? g->TLum : 0);
    deSupplier->setText(g ? g->Supplier : QString());
    deSupplier->setCursorPosition(0);   // a long name shows from its start
    dk__Vitrage->setChecked(g && (g->Type & gtWindow));
    dk__IsolTrans->setChecked(g && (g->Type & gtTranslucentInsulation));
    dk__Captor->setChecked(g && (g->Type & gtCollector));
    // Only norms 0 to 2 have a button. For a null glazing norm 0 is checked.
    const int norm = g ? g->idNorme : 0;
    for (int i = 0; i < 3; ++i)
        rbNorme[i]->setChecked(i == norm);
    for (int i = 0; i < sgNames->rowCount(); ++i)
        sgNames->item(i, 1)->setText(g ? g->GetName(i) : QString());
    la__ProjectGlazing->setVisible(g && g->HoldsUnreadValue);
}

void TfmGlazings::RefreshControls()
{
    // The fields can be changed only during an entry. Outside one, the grid and Add, Modify and
    // Close are active instead of Ok and Cancel.
    const bool editing = m_editing;
    for (QWidget* w : {static_cast<QWidget*>(deU), static_cast<QWidget*>(degg), static_cast<QWidget*>(degp),
                       static_cast<QWidget*>(deTLum), static_cast<QWidget*>(deSupplier),
                       static_cast<QWidget*>(rg__Glz_Norme), static_cast<QWidget*>(sgNames),
                       static_cast<QWidget*>(dk__Vitrage), static_cast<QWidget*>(dk__IsolTrans),
                       static_cast<QWidget*>(dk__Captor)})
        w->setEnabled(editing);
    bb__close->setVisible(!editing);
    bb__Ok->setVisible(editing);
    bb__Cancel->setVisible(editing);
    grGlazings->setEnabled(!editing);
    bb__Modify->setEnabled(!editing && grGlazings->rowCount() > 0 && SelectedGlazing()
                           && !Locked(SelectedGlazing()));
    bb__Add->setEnabled(!editing);
    if (editing)
        ValidateNames();
}

void TfmGlazings::ValidateNames()
{
    // Every language row needs a name that is not blank after trimming. For example, with three
    // languages and one name left as spaces, Ok stays disabled.
    bool ok = true;
    for (int i = 0; i < sgNames->rowCount(); ++i)
        if (!sgNames->item(i, 1) || sgNames->item(i, 1)->text().trimmed().isEmpty())
            ok = false;
    bb__Ok->setEnabled(ok);
}

void TfmGlazings::InitNewRow()
{
    const QSignalBlocker block(sgNames);
    deU->SetValue(0);
    degg->SetValue(0);
    degp->SetValue(0);
    deTLum->SetValue(0);
    deSupplier->clear();
    dk__Vitrage->setChecked(true);
    dk__IsolTrans->setChecked(false);
    dk__Captor->setChecked(false);
    rbNorme[0]->setChecked(true);
    // The new glazing's unique id is drawn when the entry opens and kept in m_newUqId until Ok
    // builds the glazing.
    m_newUqId = TGlazing::NewUqID();
    for (int i = 0; i < sgNames->rowCount(); ++i)
        sgNames->item(i, 1)->setText(QString());
}

void TfmGlazings::bb__AddClick()
{
    // A second Add during an open entry would wipe what has been typed, so it is ignored.
    if (m_editing)
        return;
    m_editing = true;
    m_inserting = true;
    InitNewRow();
    RefreshControls();
    sgNames->setFocus();
}

void TfmGlazings::bb__ModifyClick()
{
    TGlazing* g = SelectedGlazing();
    // The same checks as the Modify button's enabled state, which also cover a double-click or a
    // direct call.
    if (m_editing || !g || Locked(g))
        return;
    m_editing = true;
    m_inserting = false;
    ShowDetail(g);
    RefreshControls();
    sgNames->setFocus();
}

bool TfmGlazings::bb__OkClick()
{
    // Returns true only when the glazing was stored. On any refusal the entry stays open with the
    // values the user typed.
    if (!m_editing)
        return false;
    ValidateNames();
    if (!bb__Ok->isEnabled())
        return false;
    // On Add a new glazing is built, and its unique_ptr owns it until AddObject hands it to the
    // library. If storing is refused, the return frees it and the library never sees it.
    TGlazing* g = m_inserting ? nullptr : SelectedGlazing();
    std::unique_ptr<TGlazing> created;
    if (!g) {
        created = std::make_unique<TGlazing>(&m_library);
        g = created.get();
        g->uqID = m_newUqId;
        g->SrcType = gsUser;
    }
    // The values go into a copy first, so that a glazing whose file line
    // cannot be written keeps its old values.
    TGlazing edited(&m_library);
    edited.uqID = g->uqID;
    edited.SrcType = g->SrcType;
    edited.Names.clear();
    for (int i = 0; i < sgNames->rowCount(); ++i)
        edited.Names << sgNames->item(i, 1)->text();
    edited.U = deU->asFloat();
    edited.Gg = degg->asFloat();
    edited.Gp = degp->asFloat();
    edited.TLum = deTLum->asFloat();
    edited.Supplier = deSupplier->text();
    // If several norm buttons were checked, the highest number would win.
    edited.idNorme = rbNorme[2]->isChecked() ? 2 : rbNorme[1]->isChecked() ? 1 : 0;
    edited.Type = (dk__Vitrage->isChecked() ? gtWindow : 0) | (dk__IsolTrans->isChecked() ? gtTranslucentInsulation : 0)
        | (dk__Captor->isChecked() ? gtCollector : 0);

    // A figure no glazing has is refused with its reason: nothing is
    // stored, the window stays in its entry.
    if (const QString impossible = edited.ImpossibleFigureText(); !impossible.isEmpty()) {
        ShowMessage()(this, impossible);
        return false;
    }
    QString error;
    // The user file is written from the copy before the library object is changed, so a failed
    // write leaves both the file and the glazing as they were.
    if (!m_library.SaveUserGlazing(edited, &error)) {
        ShowMessage()(this, error);
        return false;
    }
    // The fields are changed through ChangeGlazing rather than assigned directly; uqID and SrcType
    // are not part of the change.
    m_library.ChangeGlazing(g, [&edited](TGlazing& x) {
        x.Names = edited.Names;
        x.U = edited.U;
        x.Gg = edited.Gg;
        x.Gp = edited.Gp;
        x.TLum = edited.TLum;
        x.Supplier = edited.Supplier;
        x.idNorme = edited.idNorme;
        x.Type = edited.Type;
    });
    if (created)
        m_library.AddObject(g->uqID, std::move(created));
    // m_stored remembers the glazing for relocating it after the refill below; DeleteCurrent
    // clears it when that glazing goes.
    m_stored = g;
    m_editing = false;
    m_inserting = false;
    RefreshProgramTables();
    FillGrid();
    LocateGlazing(m_stored);
    ShowDetail(m_stored);
    RefreshControls();
    return true;
}

void TfmGlazings::bb__CancelClick()
{
    // Leaving the entry discards the typed values. The detail then shows the selected glazing
    // again, and an Add's reserved id is never used.
    m_editing = false;
    m_inserting = false;
    ShowDetail(SelectedGlazing());
    RefreshControls();
}

bool TfmGlazings::DeleteCurrent()
{
    TGlazing* g = SelectedGlazing();
    // Refuses during an entry, without a selection, and for a locked glazing. It then also refuses
    // when any element uses the glazing, listing those elements by name.
    if (m_editing || !g || Locked(g))
        return false;
    const QList<TElement*> users = ElementsUsingGlazing(g);
    if (!users.isEmpty()) {
        QStringList names;
        for (TElement* e : users)
            names << e->Name();
        ShowMessage()(this, Tr("GlazingInUse", QStringLiteral("Ce vitrage est utilisé et ne peut pas être supprimé\u00a0:"))
                                + QStringLiteral("\n") + names.join(QStringLiteral(", ")));
        return false;
    }
    const int index = m_library.IndexOf(g->uqID);
    // A glazing not found in the library by its id is left alone.
    if (index < 0)
        return false;
    // The glazing's line leaves the user file first, so that it does not
    // come back at the next start; when the file cannot be rewritten the
    // glazing stays.
    QString error;
    if (!m_library.RemoveUserGlazing(g->uqID, &error)) {
        ShowMessage()(this, Tr("GlazingDeleteError",
                               QStringLiteral("Le vitrage n'a pas pu être retiré du fichier des vitrages\u00a0:"))
                                + QStringLiteral("\n") + error);
        return false;
    }
    // The library entry is removed only after the file no longer holds it. The pointer g is not
    // used afterwards except to compare it with m_stored.
    m_library.Delete(index);
    if (m_stored == g)
        m_stored = nullptr;
    RefreshProgramTables();
    FillGrid();
    ShowDetail(SelectedGlazing());
    RefreshControls();
    return true;
}

void TfmGlazings::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Delete deletes only while the grid has focus. Every other key, Escape included, keeps
    // QDialog's handling.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier) && grGlazings->hasFocus()) {
        DeleteCurrent();
        return;
    }
    QDialog::keyPressEvent(event);
}

TGlazing* TfmGlazings::EditGlazings(TGlazingList& library, TGlazing* current, int /*typeMask*/)
{
    // The window is modal, and the type mask is not used. The glazing returned is the one on the
    // current row when exec returns, whichever way the window was closed.
    TfmGlazings form(library);
    form.LocateGlazing(current);
    form.exec();
    return form.SelectedGlazing();
}
