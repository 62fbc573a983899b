// The editor window of the building.
#include "ufmBuilding.h"

#include "uNameField.h"
#include "ufmSysHVAC.h"

#include "uNumericEdit.h"
#include "ufmEfficiencyPicker.h"

#include "libraries/uMeteos.h"
#include "sbem/uSBEMLists.h"
#include "shell/uShellPort.h"
#include "shell/udmHelvora.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uMemTable.h"
#include "model/ui/uGuiTranslater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A check is a station mark when its first entry is the ikStation kind; QStringList::value(0)
// gives an empty string for an empty check, so an empty check is never a mark.
bool IsStationMark(const QStringList& check) { return check.value(0) == QLatin1String(ikStation); }

// The mark of the station the Italian method put in place (the kind, the
// station given, the station put in); empty when there is none.
QStringList ReplacedStation(const TElement* e)
{
    // A null element has no checks. The first station mark in the element's import checks wins;
    // later ones are ignored. Callers read entry 1 (the station given) and entry 2 (the station
    // put in); value() gives an empty string for an entry the mark lacks.
    if (e)
        for (const QStringList& check : e->ImportChecks())
            if (IsStationMark(check))
                return check;
    return QStringList();
}

// Background colours of the norm-fixed inputs (0xRRGGBB).
constexpr unsigned kJustificationColor = 0xFFFBF0;
// Both colours are split into their red, green and blue bytes in UpdateControls. The justification
// colour is used for calculation type 1, the Minergie colour for types 2 and 3.
constexpr unsigned kMinergieColor = 0xC0DCC0;

// Built once, on the first call. Index m is shown for month m + 1 in the period combos; the names
// are French and are not translated here.
const QStringList& MonthNames()
{
    static const QStringList names{
        QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"), QStringLiteral("Avril"),
        QStringLiteral("Mai"), QStringLiteral("Juin"), QStringLiteral("Juillet"), QStringLiteral("Aout"),
        QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"),
        QStringLiteral("Décembre")};
    return names;
}

// Paints a control's face with one colour, or with the style's standard colours when colour is
// null. Both the Base and the Button roles are set, so the colour shows whichever of the two the
// control's style uses for its face.
void SetBackground(QWidget* control, const QColor* colour)
{
    QPalette p = control->palette();
    if (colour) {
        TfmElement::SetEnabledColor(p, QPalette::Base, *colour);
        TfmElement::SetEnabledColor(p, QPalette::Button, *colour);
    } else {
        // A control without a style takes the colours of a default-constructed palette.
        const QPalette standard = control->style() ? control->style()->standardPalette() : QPalette();
        TfmElement::SetEnabledColor(p, QPalette::Base, standard.color(QPalette::Base));
        TfmElement::SetEnabledColor(p, QPalette::Button, standard.color(QPalette::Button));
    }
    // The palette is edited as a copy and set back whole; changing the copy alone would not reach
    // the control.
    control->setPalette(p);
}

// The object name is set here because captions and fields are found by name elsewhere in the
// window, for example by FieldLabelName's keyed names.
QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Replaces the combo's items with the list's items. Each item's Object becomes its item data,
// which handlers read back with currentData().toInt(). An empty list leaves the combo empty, with
// no current index.
void FillCombo(QComboBox* combo, const TSBEMItemList& items, const char* listKey = nullptr)
{
    combo->clear();
    for (const TSBEMListItem& item : items)
        combo->addItem(SBEMItemText(item, listKey), item.Object);
}

// Null for a null element or for one that is not a building; every caller tests the result before
// using it.
TElemBuilding* AsBuilding(TElement* e) { return dynamic_cast<TElemBuilding*>(e); }


} // namespace

// ---- Construction ------------------------------------------------------------------------

TfmBuilding::TfmBuilding(QWidget* parent) : TfmElementContainer(parent)
{
    // m_keyedLabels is true only while the address and option pages are built, because
    // FieldLabelName reads it at the moment each caption is named. It must be reset before the
    // report pages are built.
    setObjectName(QStringLiteral("fmBuilding"));
    // The captions of the address and option fields are translated; those of
    // the Italian and Ticino report pages stay in the form's language.
    m_keyedLabels = true;
    BuildAddressPage();
    BuildCalcOptionsPage();
    m_keyedLabels = false;
    // Indexes 0 and 1 put the address and option pages ahead of the tabs the base class already
    // holds, such as its elements tab.
    pcInfo->insertTab(0, ts__AddressPage, QStringLiteral("&Adresse"));
    pcInfo->insertTab(1, ts__CalcOptions, QStringLiteral("&Options de calcul"));
    // The base's elements tab is found by its widget, not by its index, because the two inserts
    // above shift every index by two.
    pcInfo->setTabText(pcInfo->indexOf(ts__Elements), QStringLiteral("&Inventaire"));
    // The report pages are built after the flag is reset, so their captions get the plain "la"
    // names; they are added at the end of the tab row.
    BuildMinergiePPage();
    BuildLegge10Page();
    BuildTicinoPage();
    BuildGFormularPage();
    pcInfo->addTab(ts__MinergieP, QStringLiteral("Minergie-P"));
    pcInfo->addTab(ts__Legge10, QStringLiteral("Relazione tecnica"));
    pcInfo->addTab(ts__TiDeclaration, QStringLiteral("Ticino dichiarazione"));
    pcInfo->addTab(ts__GFormular, QStringLiteral("Formulaire G"));
    SetDesignSize(640, 600, 391, 389);
}

// Drops the field's two-letter prefix. While the labels are keyed it puts "la__Bat_" before the
// rest, otherwise just "la": "enF_Utile" becomes "laF_Utile".
QString TfmBuilding::FieldLabelName(const QString& fieldName) const
{
    // "edLocalite" gives the label "la__Bat_Localite" (key "Bat_Localite").
    return (m_keyedLabels ? QStringLiteral("la__Bat_") : QStringLiteral("la")) + fieldName.mid(2);
}

// Adds a caption in the given column and a line edit in the next one. When key is not empty, the
// edit is bound as a text line. The caption is kept in m_lastLabel, so a caller can save it and
// hide it with its field later.
QLineEdit* TfmBuilding::AddLine(QGridLayout* grid, int row, const QString& name, const QString& key,
                                const QString& label, int column)
{
    // A wrapping caption is used while m_wrapCaptions is set; only the address page sets it.
    QLabel* l = m_wrapCaptions ? new TWrapLabel(label) : new QLabel(label);
    l->setObjectName(FieldLabelName(name));
    m_lastLabel = l;
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    // Room for a name or a street with its number.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 30);
    // The buddy makes the caption's mnemonic move the focus into the edit.
    l->setBuddy(edit);
    grid->addWidget(l, row, column);
    grid->addWidget(edit, row, column + 1);
    // An empty key leaves the edit unbound. The project name, for example, is written through its
    // own handler, which renames the element.
    if (!key.isEmpty())
        BindText(edit, key, TextKind::Line);
    return edit;
}

// Three layouts. Without a label, the memo spans both columns. With MemoLabel::Above, the caption
// sits on the given row and the memo on the row below, so the caller must leave row + 1 free.
// Otherwise the caption and the memo sit side by side.
QPlainTextEdit* TfmBuilding::AddMemo(QGridLayout* grid, int row, const QString& name, const QString& key,
                                     const QString& label, int column, MemoLabel place)
{
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(name);
    // Sixty pixels keep a memo to a few lines, so it does not take the height of the page.
    memo->setMaximumHeight(60);
    if (label.isEmpty()) {
        grid->addWidget(memo, row, column, 1, 2);
    } else if (place == MemoLabel::Above) {
        QLabel* caption = NewLabel(FieldLabelName(name), label);
        caption->setBuddy(memo);
        grid->addWidget(caption, row, column, 1, 2);
        grid->addWidget(memo, row + 1, column, 1, 2);
    } else {
        grid->addWidget(NewLabel(FieldLabelName(name), label), row, column);
        grid->addWidget(memo, row, column + 1);
    }
    BindText(memo, key, TextKind::Memo);
    return memo;
}

// Adds an optional caption and a float TNumericEdit. When displayed is true the edit goes through
// BindNumeric; otherwise it is a FieldValue text binding, which writes Value() itself, rounded
// when the property is an integer.
TNumericEdit* TfmBuilding::AddNumber(QGridLayout* grid, int row, const QString& name, const QString& key,
                                     const QString& label, int decimals, bool displayed, int column)
{
    auto* edit = new TNumericEdit;
    edit->setObjectName(name);
    edit->SetValueType(vtFloat);
    edit->SetDecimal(decimals);
    // Reset first, so a caller that reads m_lastLabel after a number without a caption gets null
    // and not the previous field's caption.
    m_lastLabel = nullptr;
    if (!label.isEmpty()) {
        m_lastLabel = NewLabel(FieldLabelName(name), label);
        grid->addWidget(m_lastLabel, row, column);
    }
    FitNumberField(edit);
    // Left-aligned in its cell, so the fitted field keeps its width instead of stretching with the
    // column.
    grid->addWidget(edit, row, column + 1, Qt::AlignLeft);
    if (displayed)
        BindNumeric(edit, key);
    else
        BindText(edit, key, TextKind::FieldValue);
    return edit;
}

// The check box always starts in column 0 and spans span columns.
QCheckBox* TfmBuilding::AddCheck(QGridLayout* grid, int row, const QString& name, const QString& key,
                                 const QString& caption, int span)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    grid->addWidget(box, row, 0, 1, span);
    BindCheck(box, key);
    return box;
}

namespace {

// The caption of a check box beside it, wrapped to the page's width; a
// click on it ticks the box as a click on the box does.
class TCheckCaption : public QLabel {
public:
    // Word wrap lets a long caption take several lines. The buddy is what mouseReleaseEvent
    // clicks.
    TCheckCaption(const QString& text, QCheckBox* box) : QLabel(text)
    {
        setWordWrap(true);
        setBuddy(box);
    }

protected:
    // Calls the base first, then clicks the buddy box. QAbstractButton::click toggles the box and
    // emits its signals as a user's click does. A disabled box is never ticked through its
    // caption.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (auto* box = qobject_cast<QCheckBox*>(buddy()); box && box->isEnabled())
            box->click();
    }
};

} // namespace

// Used where a caption is too long for a plain check box. The box has no text of its own, so the
// caption is also set as its accessible name, which assistive tools read for the box.
QCheckBox* TfmBuilding::AddWrappedCheck(QGridLayout* grid, int row, const QString& name, const QString& key,
                                        const QString& caption, int span)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox;
    box->setObjectName(name);
    box->setAccessibleName(caption);
    auto* text = new TCheckCaption(caption, box);
    text->setObjectName(name + QStringLiteral("Caption"));
    // Top alignment keeps the box beside the first line of a caption that wraps; stretch 1 gives
    // the caption all the remaining width.
    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    grid->addWidget(line, row, 0, 1, span);
    BindCheck(box, key);
    return box;
}

// m_wrapCaptions stays set for the whole page, because AddLine reads it for each caption. It is
// reset at the end so the other pages get plain captions.
void TfmBuilding::BuildAddressPage()
{
    ts__AddressPage = new QWidget;
    ts__AddressPage->setObjectName(QStringLiteral("ts__AddressPage"));
    auto* pageLayout = new QVBoxLayout(ts__AddressPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(ts__AddressPage);
    pageLayout->addWidget(inner);
    m_wrapCaptions = true;
    // Two columns: the project and the author of the proof (with the buttons
    // of his address) on the left, the owner and the project's author on the
    // right; the page is whole on a laptop's screen. The captions wrap where
    // the columns are narrow, so that a small screen scrolls down only.
    auto* columns = new QHBoxLayout(inner);
    // Both columns have stretch 1, so each gets half of the page's width.
    auto* column = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(column, 1);
    columns->addLayout(right, 1);

    // Project.
    gbAddr1 = new QGroupBox(inner);
    gbAddr1->setObjectName(QStringLiteral("gbAddr1"));
    auto* g1 = new QVBoxLayout(gbAddr1);
    paAddr1Top = new QWidget(gbAddr1);
    paAddr1Top->setObjectName(QStringLiteral("paAddr1Top"));
    auto* top = new QGridLayout(paAddr1Top);
    top->setContentsMargins(0, 0, 0, 0);
    // The project name has no key. Its textChanged handler renames the element instead of writing
    // a property.
    edName_Bat = AddLine(top, 0, QStringLiteral("edName_Bat"), QString(), QStringLiteral("Projet\u00a0:"));
    connect(edName_Bat, &QLineEdit::textChanged, this, [this] { edName_BatChange(); });
    TellNameLettersNotKept(edName_Bat);
    AddLine(top, 1, QStringLiteral("edLocalite"), QStringLiteral("Localit\u00e9"),
            QStringLiteral("Emplacement du projet\u00a0:"));
    edN_Permis = AddLine(top, 2, QStringLiteral("edN_Permis"), QStringLiteral("N\u00b0 Permis"),
                         QStringLiteral("N° du dossier\u00a0:"));
    // This caption and the one of edrep_maitre and edNom_Coll_Res are kept, so UpdateControls can
    // show or hide them together with their fields.
    m_laN_Permis = m_lastLabel;
    g1->addWidget(paAddr1Top);

    // This panel of the Italian municipality is shown only for norm family 2; see UpdateControls.
    paAddr1DGLS = new QWidget(gbAddr1);
    paAddr1DGLS->setObjectName(QStringLiteral("paAddr1DGLS"));
    auto* dgls = new QGridLayout(paAddr1DGLS);
    dgls->setContentsMargins(0, 0, 0, 0);
    lcComune = new QComboBox(paAddr1DGLS);
    lcComune->setObjectName(QStringLiteral("lcComune"));
    // These captions have literal names, because they do not go through AddLine and
    // FieldLabelName.
    dgls->addWidget(NewLabel(QStringLiteral("la__Bat_Comune"), QStringLiteral("Comune:")), 0, 0);
    dgls->addWidget(lcComune, 0, 1);
    dgls->addWidget(NewLabel(QStringLiteral("la__Bat_Provincia"), QStringLiteral("Provincia:")), 1, 0);
    laProvincia = NewLabel(QStringLiteral("laProvincia"), QString());
    dgls->addWidget(laProvincia, 1, 1);
    // What the choice of a municipality put into other fields.
    laComuneTaken = new QLabel(paAddr1DGLS);
    laComuneTaken->setObjectName(QStringLiteral("laComuneTaken"));
    laComuneTaken->setWordWrap(true);
    laComuneTaken->setTextFormat(Qt::PlainText);
    laComuneTaken->hide();
    dgls->addWidget(laComuneTaken, 2, 0, 1, 2);
    // activated fires only on a user's choice. LoadMunicipality's setCurrentIndex does not fire
    // it, so loading never writes the municipality back.
    connect(lcComune, &QComboBox::activated, this, [this] { lcComuneChange(); });
    g1->addWidget(paAddr1DGLS);

    // This panel is shown only for norm family 3.
    paAddr1SBEM = new QWidget(gbAddr1);
    paAddr1SBEM->setObjectName(QStringLiteral("paAddr1SBEM"));
    auto* sbem = new QGridLayout(paAddr1SBEM);
    sbem->setContentsMargins(0, 0, 0, 0);
    edBatCity = AddLine(sbem, 0, QStringLiteral("edBatCity"), QStringLiteral("batCity"), QStringLiteral("Comune"));
    AddLine(sbem, 1, QStringLiteral("edBatPostalCode"), QStringLiteral("batPostalcode"), QStringLiteral("NPA"));
    g1->addWidget(paAddr1SBEM);
    column->addWidget(gbAddr1);

    // Building owner.
    gbAddr2 = new QGroupBox(inner);
    gbAddr2->setObjectName(QStringLiteral("gbAddr2"));
    auto* g2 = new QGridLayout(gbAddr2);
    AddLine(g2, 0, QStringLiteral("edMaitre_Ouvr1"), QStringLiteral("Maitre_Ouvr1"),
            QStringLiteral("Maitre de l'ouvrage:"));
    edrep_maitre = AddLine(g2, 1, QStringLiteral("edrep_maitre"), QStringLiteral("Rep_Maitre"),
                           QStringLiteral("Event. représentant du maître de l'ouvrage\u00a0:"));
    m_laRep_Maitre = m_lastLabel;
    AddLine(g2, 2, QStringLiteral("edMaitre_Ouvr2"), QStringLiteral("Maitre_Ouvr2"), QStringLiteral("Adresse\u00a0:"));
    AddLine(g2, 3, QStringLiteral("edTel_Maitre_O"), QStringLiteral("Tel_Maitre_O"), QStringLiteral("Tél.\u00a0:"));
    AddLine(g2, 4, QStringLiteral("edFax_Maitre"), QStringLiteral("Fax_Maitre"), QStringLiteral("Fax\u00a0:"));
    AddLine(g2, 5, QStringLiteral("edE_mail_Maitre"), QStringLiteral("E_mail_Maitre"), QStringLiteral("E-mail\u00a0:"));
    edMaitreCity = AddLine(g2, 6, QStringLiteral("edMaitreCity"), QStringLiteral("MaitreCity"),
                           QStringLiteral("Comune"));
    // The owner's city and postal code captions are collected here, so UpdateControls can show
    // them only for family 3 together with their fields.
    m_ownerCityLabels = {m_lastLabel};
    edMaitrePostalCode = AddLine(g2, 7, QStringLiteral("edMaitrePostalCode"), QStringLiteral("MaitrePostalcode"),
                                 QStringLiteral("NPA"));
    m_ownerCityLabels.append(m_lastLabel);
    right->addWidget(gbAddr2);

    // Project author.
    gbAddr3 = new QGroupBox(inner);
    gbAddr3->setObjectName(QStringLiteral("gbAddr3"));
    auto* g3 = new QGridLayout(gbAddr3);
    AddLine(g3, 0, QStringLiteral("edAuteur_proj1"), QStringLiteral("Auteur_proj1"),
            QStringLiteral("Auteur du projet\u00a0:"));
    AddLine(g3, 1, QStringLiteral("edColab_Resp"), QStringLiteral("Colab_Resp"),
            QStringLiteral("Collaborateur en charge du dossier\u00a0:"));
    AddLine(g3, 2, QStringLiteral("edAuteur_proj2"), QStringLiteral("Auteur_proj2"), QStringLiteral("Adresse\u00a0:"));
    AddLine(g3, 3, QStringLiteral("EdTel_auteur_p"), QStringLiteral("Tel_Auteur_P"), QStringLiteral("Tél.\u00a0:"));
    AddLine(g3, 4, QStringLiteral("edFax_Aut"), QStringLiteral("Fax_aut"), QStringLiteral("Fax\u00a0:"));
    AddLine(g3, 5, QStringLiteral("edE_mail_Aut"), QStringLiteral("E_mail_aut"), QStringLiteral("E-mail\u00a0:"));
    right->addWidget(gbAddr3);

    // Author of the thermal proof.
    gbAddr4 = new QGroupBox(inner);
    gbAddr4->setObjectName(QStringLiteral("gbAddr4"));
    auto* g4 = new QGridLayout(gbAddr4);
    AddLine(g4, 0, QStringLiteral("edName_Bureau"), QStringLiteral("Name_bureau"),
            QStringLiteral("Auteur du justificatif thermique\u00a0:"));
    edNom_Coll_Res = AddLine(g4, 1, QStringLiteral("edNom_Coll_Res"), QStringLiteral("Nom_Coll_Res"),
                             QStringLiteral("Collaborateur en charge du dossier\u00a0:"));
    m_laNom_Coll_Res = m_lastLabel;
    AddLine(g4, 2, QStringLiteral("edAdresse"), QStringLiteral("Adresse"), QStringLiteral("Adresse\u00a0:"));
    AddLine(g4, 3, QStringLiteral("edTel_Bureau"), QStringLiteral("Tel_bureau"), QStringLiteral("Tél.\u00a0:"));
    AddLine(g4, 4, QStringLiteral("edFax_Bureau"), QStringLiteral("Fax_bureau"), QStringLiteral("Fax\u00a0:"));
    AddLine(g4, 5, QStringLiteral("edE_Mail_Bureau"), QStringLiteral("E_mail_bureau"), QStringLiteral("E-mail\u00a0:"));
    edBureauCity = AddLine(g4, 6, QStringLiteral("edBureauCity"), QStringLiteral("BureauCity"),
                           QStringLiteral("Comune"));
    m_authorCityLabels = {m_lastLabel};
    edBureauPostalCode = AddLine(g4, 7, QStringLiteral("edBureauPostalCode"), QStringLiteral("BureauPostalcode"),
                                 QStringLiteral("NPA"));
    m_authorCityLabels.append(m_lastLabel);
    // These buttons read, write or clear the stored address block of the thermal proof's author,
    // field by field, through FillAddress and bb__saveClick.
    auto* buttons = new QHBoxLayout;
    bb__load = new QPushButton(QStringLiteral("Charger"), gbAddr4);
    bb__load->setObjectName(QStringLiteral("bb__load"));
    bb__save = new QPushButton(QStringLiteral("Enregistrer"), gbAddr4);
    bb__save->setObjectName(QStringLiteral("bb__save"));
    bb__clear = new QPushButton(QStringLiteral("Effacer"), gbAddr4);
    bb__clear->setObjectName(QStringLiteral("bb__clear"));
    buttons->addStretch();
    buttons->addWidget(bb__load);
    buttons->addWidget(bb__save);
    buttons->addWidget(bb__clear);
    g4->addLayout(buttons, 8, 0, 1, 2);
    connect(bb__load, &QPushButton::clicked, this, [this] { bb__loadClick(); });
    connect(bb__save, &QPushButton::clicked, this, [this] { bb__saveClick(); });
    connect(bb__clear, &QPushButton::clicked, this, [this] { bb__clearClick(); });
    column->addWidget(gbAddr4);
    // The stretches in both columns push the groups up when the window is taller than they need.
    column->addStretch();
    right->addStretch();
    m_wrapCaptions = false;
}

void TfmBuilding::BuildCalcOptionsPage()
{
    // One comment memo above a stack of two option pages. UpdateControls shows the SBEM page for
    // norm family 3 and the other page for every other family.
    ts__CalcOptions = new QWidget;
    ts__CalcOptions->setObjectName(QStringLiteral("ts__CalcOptions"));
    auto* page = new QVBoxLayout(ts__CalcOptions);
    QLabel* commentCaption = NewLabel(QStringLiteral("la__Bat_CommentText"),
                                      QStringLiteral("Commentaire (n'apparaît pas dans le rapport)"));
    page->addWidget(commentCaption);
    meCommentText = new QPlainTextEdit(ts__CalcOptions);
    meCommentText->setObjectName(QStringLiteral("meCommentText"));
    meCommentText->setMaximumHeight(60);
    // The comment is bound as a memo, so each edit writes the whole plain text to CommentText.
    BindText(meCommentText, QStringLiteral("CommentText"), TextKind::Memo);
    SetFieldCaption(meCommentText, commentCaption);
    page->addWidget(meCommentText);

    // The tabs of the two option pages are never shown: a stack.
    pcCalcOptions = new QStackedWidget(ts__CalcOptions);
    pcCalcOptions->setObjectName(QStringLiteral("pcCalcOptions"));
    page->addWidget(pcCalcOptions, 1);

    // ---- Every type but SBEM ----
    tsCalcOptionsOthers = new QWidget;
    tsCalcOptionsOthers->setObjectName(QStringLiteral("tsCalcOptionsOthers"));
    auto* others = new QVBoxLayout(tsCalcOptionsOthers);
    // Empty until UpdateControls tells, for types 1 to 3, that the coloured inputs are fixed by
    // the norm.
    laComment = NewLabel(QStringLiteral("laComment"), QString());
    others->addWidget(laComment);
    // Two columns of groups: the page is whole on a laptop's screen.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    others->addLayout(columns);

    gb__Type_Periode = new QGroupBox(QStringLiteral("Période de calcul"), tsCalcOptionsOthers);
    gb__Type_Periode->setObjectName(QStringLiteral("gb__Type_Periode"));
    auto* period = new QHBoxLayout(gb__Type_Periode);
    cb_First__Months = new QComboBox(gb__Type_Periode);
    cb_First__Months->setObjectName(QStringLiteral("cb_First__Months"));
    cb_Last__Months = new QComboBox(gb__Type_Periode);
    cb_Last__Months->setObjectName(QStringLiteral("cb_Last__Months"));
    // The item data 1..12 are the month numbers stored under the period keys; January's index is 0
    // and its data is 1.
    for (int m = 0; m < 12; ++m) {
        cb_First__Months->addItem(MonthNames().at(m), m + 1);
        cb_Last__Months->addItem(MonthNames().at(m), m + 1);
    }
    // These fixed labels take the place of the two combos when the norm fixes the period (type 1).
    // Both start hidden.
    la__Begin = NewLabel(QStringLiteral("la__Begin"), QStringLiteral("Janvier"));
    la__End = NewLabel(QStringLiteral("la__End"), QStringLiteral("Décembre"));
    la__Begin->hide();
    la__End->hide();
    QLabel* from = NewLabel(QStringLiteral("la__PeriodFrom"), QStringLiteral("de"));
    QLabel* to = NewLabel(QStringLiteral("la__PeriodTo"), QStringLiteral("à"));
    period->addWidget(from);
    period->addWidget(cb_First__Months);
    period->addWidget(la__Begin);
    period->addWidget(to);
    period->addWidget(cb_Last__Months);
    period->addWidget(la__End);
    period->addStretch();
    BindCombo(cb_First__Months, QStringLiteral("period_First_Month"));
    BindCombo(cb_Last__Months, QStringLiteral("period_Last_Month"));
    // The first and the last month: "Période de calcul de", "... à".
    SetTableFieldCaption(cb_First__Months, {gb__Type_Periode, from});
    SetTableFieldCaption(cb_Last__Months, {gb__Type_Periode, to});
    left->addWidget(gb__Type_Periode);

    auto* gbCat = new QGroupBox(QStringLiteral("&Type de travaux"), tsCalcOptionsOthers);
    gbCat->setObjectName(QStringLiteral("gb__Cat_Trv"));
    auto* cat = new QHBoxLayout(gbCat);
    cb__Cat_Trv = new QComboBox(gbCat);
    cb__Cat_Trv->setObjectName(QStringLiteral("cb__Cat_Trv"));
    const QStringList works{QStringLiteral("Bâtiment neuf"), QStringLiteral("Transformation"),
                            QStringLiteral("Adjonction à un bâtiment existant"),
                            QStringLiteral("Changement d'affectation")};
    // The item data 1..4 are what Cat_Trv stores. UpdateControls tests 2 and 4, "Transformation"
    // and "Changement d'affectation", for the "< 1990" box.
    for (int i = 0; i < works.size(); ++i)
        cb__Cat_Trv->addItem(works.at(i), i + 1);
    BindCombo(cb__Cat_Trv, QStringLiteral("Cat_Trv"));
    SetFieldCaption(cb__Cat_Trv, gbCat);
    cat->addWidget(cb__Cat_Trv);
    left->addWidget(gbCat);

    auto* gbStation = new QGroupBox(QStringLiteral("Données climatiques"), tsCalcOptionsOthers);
    gbStation->setObjectName(QStringLiteral("gb__Station"));
    auto* station = new QGridLayout(gbStation);
    m_laMeteoCountry = NewLabel(QStringLiteral("la__Bat_MeteoCountry"), QStringLiteral("Pays\u00a0:"));
    cbMeteoCountry = new QComboBox(gbStation);
    cbMeteoCountry->setObjectName(QStringLiteral("cbMeteoCountry"));
    cbStation = new QComboBox(gbStation);
    cbStation->setObjectName(QStringLiteral("cbStation"));
    station->addWidget(m_laMeteoCountry, 0, 0);
    station->addWidget(cbMeteoCountry, 0, 1);
    station->addWidget(NewLabel(QStringLiteral("la__Bat_Station"), QStringLiteral("Station météo\u00a0:")), 1, 0);
    station->addWidget(cbStation, 1, 1);
    // Filled and shown by UpdateControls when the building has a station mark; plain text, so
    // station names show as written.
    laStationReplaced = new QLabel(gbStation);
    laStationReplaced->setObjectName(QStringLiteral("laStationReplaced"));
    laStationReplaced->setWordWrap(true);
    laStationReplaced->setTextFormat(Qt::PlainText);
    laStationReplaced->hide();
    // Shown while the Italian method is in use and a station was replaced; Keep and Restore take
    // over once the method is left.
    bb__ConfirmStation = new QPushButton(QStringLiteral("Con&firmer"), gbStation);
    bb__ConfirmStation->setObjectName(QStringLiteral("bb__ConfirmStation"));
    bb__ConfirmStation->setToolTip(QStringLiteral(u"Confirmer la station mise à la place de celle du projet"));
    bb__ConfirmStation->hide();
    station->addWidget(laStationReplaced, 2, 0, 1, 2);
    station->addWidget(bb__ConfirmStation, 3, 1, Qt::AlignRight);
    // Their texts name the stations: set by UpdateControls.
    bbRestoreStation = new QPushButton(gbStation);
    bbRestoreStation->setObjectName(QStringLiteral("bbRestoreStation"));
    bbRestoreStation->hide();
    bbKeepStation = new QPushButton(gbStation);
    bbKeepStation->setObjectName(QStringLiteral("bbKeepStation"));
    bbKeepStation->hide();
    // One above the other: a long station name widens no column.
    station->addWidget(bbRestoreStation, 4, 0, 1, 2, Qt::AlignRight);
    station->addWidget(bbKeepStation, 5, 0, 1, 2, Qt::AlignRight);
    // Confirm and Keep do the same thing: the station mark is confirmed on the element, then the
    // buttons and the message are re-evaluated and the check list refreshed. Without an element
    // only the refresh runs.
    const auto confirmStation = [this] {
        if (TElement* e = Element())
            e->ConfirmImportCheck(IsStationMark);
        UpdateControls();
        RefreshImportCheck();
    };
    connect(bb__ConfirmStation, &QPushButton::clicked, this, confirmStation);
    connect(bbKeepStation, &QPushButton::clicked, this, confirmStation);
    connect(bbRestoreStation, &QPushButton::clicked, this, [this] { bbRestoreStationClick(); });
    // activated, not currentIndexChanged, so that the lists LoadStation fills and selects never
    // write the station back.
    connect(cbMeteoCountry, &QComboBox::activated, this, [this] { cbMeteoCountryChange(); });
    connect(cbStation, &QComboBox::activated, this, [this] { cbStationChange(); });
    left->addWidget(gbStation);

    rg__Type_Perf = new QGroupBox(QStringLiteral("Performances requise selon"), tsCalcOptionsOthers);
    rg__Type_Perf->setObjectName(QStringLiteral("rg__Type_Perf"));
    rg__Type_Perf->setToolTip(QStringLiteral(
        "Bâtiment nouveau\u00a0:\r\n    Limite\u00a0: 100%\r\n    Cible\u00a0:   60%\r\n    Vaud\u00a0:  80%\r\nRenovation\u00a0:\r\n"
        "    Limite\u00a0: 140%\r\n    Cible\u00a0:   60% x 140% = 84%\r\n    Vaud\u00a0:  80% x 140% = 112%"));
    auto* perf = new QGridLayout(rg__Type_Perf);
    const QStringList perfItems{QStringLiteral("valeur limite"), QStringLiteral("valeur cible"),
                                QStringLiteral("valeur Vaud")};
    // Radio i stores the value i + 1 under Type_Perf. Two per row: i / 2 gives the row and i % 2
    // the column, so the third radio starts row 1.
    for (int i = 0; i < perfItems.size(); ++i) {
        auto* rb = new QRadioButton(perfItems.at(i), rg__Type_Perf);
        rb->setObjectName(QStringLiteral("rbType_Perf%1").arg(i));
        perf->addWidget(rb, i / 2, i % 2);
        BindRadio(rb, QStringLiteral("Type_Perf"), i + 1);
    }
    right->addWidget(rg__Type_Perf);

    auto* gbOption = new QGroupBox(QStringLiteral("Options"), tsCalcOptionsOthers);
    gbOption->setObjectName(QStringLiteral("gb__Option"));
    auto* option = new QGridLayout(gbOption);
    // Solar heating spans three columns. The store temperature row below it is enabled only while
    // Solar_Heating is 1; see UpdateControls.
    ck__Solar_Heating = AddCheck(option, 0, QStringLiteral("ck__Solar_Heating"), QStringLiteral("Solar_Heating"),
                                 QStringLiteral("Chauffage solaire"), 3);
    la__T_Init = NewLabel(QStringLiteral("la__T_Init"),
                          QStringLiteral("Température du stock au début de la période de calcul"));
    enT_Init = new TNumericEdit(gbOption);
    enT_Init->setObjectName(QStringLiteral("enT_Init"));
    enT_Init->SetValueType(vtFloat);
    enT_Init->SetDecimal(2);
    m_laT_InitUnit = NewLabel(QStringLiteral("laT_InitUnit"), QStringLiteral("[°C]"));
    la__T_Init->setWordWrap(true);
    option->addWidget(la__T_Init, 1, 0);
    FitNumberField(enT_Init);
    option->addWidget(enT_Init, 1, 1, Qt::AlignLeft);
    option->addWidget(m_laT_InitUnit, 1, 2);
    BindNumeric(enT_Init, QStringLiteral("T_Init"));
    EnRotation = new TNumericEdit(gbOption);
    EnRotation->setObjectName(QStringLiteral("EnRotation"));
    EnRotation->SetValueType(vtFloat);
    EnRotation->SetDecimal(1);
    option->addWidget(NewLabel(QStringLiteral("la__Bat_Rotation"), QStringLiteral("Rotation du bâtiment [°]")), 2, 0);
    FitNumberField(EnRotation);
    option->addWidget(EnRotation, 2, 1, Qt::AlignLeft);
    BindNumeric(EnRotation, QStringLiteral("Rotation"));
    right->addWidget(gbOption);

    auto* gbParams = new QGroupBox(QStringLiteral("Paramétres du bâtiment"), tsCalcOptionsOthers);
    gbParams->setObjectName(QStringLiteral("gb__BuildingParams"));
    auto* params = new QGridLayout(gbParams);
    // Both are added as FieldValue bindings and changed to FieldText just below, so WriteText
    // stores the typed text, with "." as separator, instead of the parsed number.
    enAltitude = AddNumber(params, 0, QStringLiteral("enAltitude"), QStringLiteral("Altitude"),
                           QStringLiteral("Altitude de l'ouvrage [m]"), 2, false);
    enSoil_Cond = AddNumber(params, 1, QStringLiteral("enSoil_Cond"), QStringLiteral("Soil_Cond"),
                            QStringLiteral("Conductivité thermique du sol [W/(m·K)]"), 2, false);
    m_lastLabel->setToolTip(
        QStringLiteral("1,6 W/(m·K) pour les sols secs et légers (sable sec) et 3,5 W/(m·K) (rocher dense)"));
    // Both are stored as typed.
    for (TextBinding& b : m_texts)
        if (b.control == enAltitude || b.control == enSoil_Cond)
            b.kind = TextKind::FieldText;
    m_laF_Utile = NewLabel(QStringLiteral("la__Bat_F_Utile"), QStringLiteral("Fraction utile"));
    enF_Utile = new TNumericEdit(gbParams);
    enF_Utile->setObjectName(QStringLiteral("enF_Utile"));
    enF_Utile->SetValueType(vtFloat);
    enF_Utile->SetDecimal(2);
    m_laF_UtileUnit = NewLabel(QStringLiteral("laF_UtileUnit"), QStringLiteral("[-]"));
    params->addWidget(m_laF_Utile, 2, 0);
    FitNumberField(enF_Utile);
    params->addWidget(enF_Utile, 2, 1, Qt::AlignLeft);
    params->addWidget(m_laF_UtileUnit, 2, 2);
    BindNumeric(enF_Utile, QStringLiteral("F_Utile"));
    // Altitude, soil conductivity and the useful fraction refuse negative values.
    for (TNumericEdit* e : {enAltitude, enSoil_Cond, enF_Utile})
        e->SetValueRange(vrPositiveOrNull);
    // Shown only for type 2 with work category 2 or 4; cbbLuxembourg only for type 1.
    cbBefore1990 = AddCheck(params, 3, QStringLiteral("cbBefore1990"), QStringLiteral("Before1990"),
                            QStringLiteral("< 1990"), 1);
    cbbLuxembourg = AddCheck(params, 4, QStringLiteral("cbbLuxembourg"), QStringLiteral("bLuxembourg"),
                             QStringLiteral("Luxembourg"), 1);
    right->addWidget(gbParams);
    left->addStretch();
    right->addStretch();
    others->addStretch();
    pcCalcOptions->addWidget(tsCalcOptionsOthers);

    // ---- SBEM ----
    tsCalcOptionsSBEM = new QWidget;
    tsCalcOptionsSBEM->setObjectName(QStringLiteral("tsCalcOptionsSBEM"));
    auto* sbem = new QGridLayout(tsCalcOptionsSBEM);
    cbSBEMBatType = new QComboBox(tsCalcOptionsSBEM);
    cbSBEMBatType->setObjectName(QStringLiteral("cbSBEMBatType"));
    cbSBEMCompliance = new QComboBox(tsCalcOptionsSBEM);
    cbSBEMCompliance->setObjectName(QStringLiteral("cbSBEMCompliance"));
    sbem->addWidget(NewLabel(QStringLiteral("la__Bat_SBEMBatType"), QStringLiteral("Catégorie d'ouvrage\u00a0:")), 0, 0);
    sbem->addWidget(cbSBEMBatType, 0, 1);
    sbem->addWidget(NewLabel(QStringLiteral("la__Bat_SBEMCompliance"), QStringLiteral("Compliance document")), 1, 0);
    sbem->addWidget(cbSBEMCompliance, 1, 1);
    BindCombo(cbSBEMBatType, QStringLiteral("SBEMBatType"));
    BindCombo(cbSBEMCompliance, QStringLiteral("SBEMCompliance"));

    auto* gbWeather = new QGroupBox(QStringLiteral("Données climatiques"), tsCalcOptionsSBEM);
    gbWeather->setObjectName(QStringLiteral("gbSBEM__Station"));
    auto* weather = new QHBoxLayout(gbWeather);
    cbSBEMWeather = new QComboBox(gbWeather);
    cbSBEMWeather->setObjectName(QStringLiteral("cbSBEMWeather"));
    weather->addWidget(NewLabel(QStringLiteral("la__Bat_SBEMWeather"), QStringLiteral("Station météo\u00a0:")));
    weather->addWidget(cbSBEMWeather, 1);
    // Ignores activations while loading, without an element, or with nothing selected. The chosen
    // item's data is turned by SBEMWeatherCode into a code text, and that text is what SBEMWeather
    // stores.
    connect(cbSBEMWeather, &QComboBox::activated, this, [this] {
        TElement* e = Element();
        if (Loading() || !e || cbSBEMWeather->currentIndex() < 0)
            return;
        QString code;
        SBEMWeatherCode(cbSBEMWeather->currentData().toInt(), code);
        SetPropertyValue(Variant(code), false, true, true, Index(QStringLiteral("SBEMWeather")));
    });
    sbem->addWidget(gbWeather, 2, 0, 1, 2);

    auto* gbSbemParams = new QGroupBox(QStringLiteral("Paramétres du bâtiment"), tsCalcOptionsSBEM);
    gbSbemParams->setObjectName(QStringLiteral("gbSBEM__BuildingParams"));
    auto* sp = new QGridLayout(gbSbemParams);
    // The SBEM figures: area must be strictly positive, height and orientation may be zero.
    enBatHeight = AddNumber(sp, 0, QStringLiteral("enBatHeight"), QStringLiteral("BatHeight"),
                            QStringLiteral("Hauteur de l'ouvrage [m]"), 2, false);
    enBatArea = AddNumber(sp, 1, QStringLiteral("enBatArea"), QStringLiteral("BatArea"),
                          QStringLiteral("Surface totale de l'ouvrage [m²]"), 1, false);
    enBatOrientation = AddNumber(sp, 2, QStringLiteral("enBatOrientation"), QStringLiteral("BatOrientation"),
                                 QStringLiteral("Orientation de l'ouvrage [°]"), 0, false);
    enBatHeight->SetValueRange(vrPositiveOrNull);
    enBatArea->SetValueRange(vrPositive);
    enBatOrientation->SetValueRange(vrPositiveOrNull);
    sbem->addWidget(gbSbemParams, 3, 0, 1, 2);

    // Unlike the Type_Perf radios, these store their index from 0. Radio i goes to row i / columns
    // and column i % columns, and is named "rb", the key and the index.
    const auto radioGroup = [&](const QString& name, const QString& key, const QString& caption,
                                const QStringList& items, int columns, int row) {
        auto* group = new QGroupBox(caption, tsCalcOptionsSBEM);
        group->setObjectName(name);
        auto* l = new QGridLayout(group);
        for (int i = 0; i < items.size(); ++i) {
            auto* rb = new QRadioButton(items.at(i), group);
            rb->setObjectName(QStringLiteral("rb") + key + QString::number(i));
            l->addWidget(rb, i / columns, i % columns);
            BindRadio(rb, key, i);
        }
        sbem->addWidget(group, row, 0, 1, 2);
    };
    radioGroup(QStringLiteral("rg__SBEMElecPowerFactor"), QStringLiteral("SBEMElecPowerFactor"),
               QStringLiteral("Building electrical power factor"),
               {QStringLiteral("<0.9"), QStringLiteral("0.9 to 0.95"), QStringLiteral(">0.95")}, 3, 4);
    radioGroup(QStringLiteral("rg__SBEMActNot"), QStringLiteral("SBEMActNot"), QStringLiteral("Building is"),
               {QStringLiteral("Actual"), QStringLiteral("Notional")}, 2, 5);
    radioGroup(QStringLiteral("rg__SBEMBRStage"), QStringLiteral("SBEMBRStage"),
               QStringLiteral("Bld. stage at which the analysis is carried out"),
               {QStringLiteral("As designed"), QStringLiteral("As built")}, 2, 6);
    AddCheck(sbem, 7, QStringLiteral("ck__SBEMLightMeteringWarn"), QStringLiteral("SBEMLightMeteringWarn"),
             QStringLiteral("The metering warns about out-of-range values."));
    AddCheck(sbem, 8, QStringLiteral("ck__SBEMLightMeteringProvision"),
             QStringLiteral("SBEMLightMeteringProvision"),
             QStringLiteral("Lighting systems have provision for metering."));
    // The stretch on the row after the last check keeps the SBEM controls packed at the top.
    sbem->setRowStretch(9, 1);
    pcCalcOptions->addWidget(tsCalcOptionsSBEM);
}

// Twelve design-day figures in two columns of six, and a read-only row with the station's design
// temperature under each day's temperature.
void TfmBuilding::BuildMinergiePPage()
{
    ts__MinergieP = new QWidget;
    ts__MinergieP->setObjectName(QStringLiteral("ts__MinergieP"));
    auto* grid = new QGridLayout(ts__MinergieP);
    // One column per design day, one row per value; the station's design
    // temperature under the day's own.
    grid->addWidget(NewLabel(QStringLiteral("la__MinPDayA"), QStringLiteral("Jour de dimensionnement A")), 0, 1);
    grid->addWidget(NewLabel(QStringLiteral("la__MinPDayB"), QStringLiteral("Jour de dimensionnement B")), 0, 2);
    struct Row {
        const char* name;
        const char* french;
    };
    static const Row rows[] = {{"la__MinPTaMin", "Température extérieure min. Ta [°C]"},
                               {"la__MinPINorth", "Rayonnement nord [W/m²]"},
                               {"la__MinPIEast", "Rayonnement est [W/m²]"},
                               {"la__MinPIWest", "Rayonnement ouest [W/m²]"},
                               {"la__MinPISouth", "Rayonnement sud [W/m²]"},
                               {"la__MinPIHor", "Rayonnement horizontal [W/m²]"}};
    // Grid rows: the temperature, the station's temperature, the radiation.
    const auto gridRow = [](int r) { return r == 0 ? 1 : r + 2; };
    for (int r = 0; r < 6; ++r) {
        auto* label = NewLabel(QLatin1String(rows[r].name), QString::fromUtf8(rows[r].french));
        if (r == 0)
            label->setToolTip(QStringLiteral("0\u00a0: la température de dimensionnement de la station (Te min)"));
        grid->addWidget(label, gridRow(r), 0);
        for (int side = 0; side < 2; ++side) {
            // Day A holds indexes 0..5 and day B 6..11, in row order: east radiation (r = 2) of
            // day B is enMin[8].
            const int i = side * 6 + r;
            auto* edit = new TNumericEdit(ts__MinergieP);
            edit->setObjectName(QStringLiteral("enMin_%1").arg(i));
            edit->SetValueType(vtFloat);
            edit->SetDecimal(2);
            // The outdoor temperature is limited to -100..100 °C; the five radiation values refuse
            // negatives only.
            if (r == 0) {
                edit->SetMinValue(-100);
                edit->SetMaxValue(100);
            } else {
                edit->SetValueRange(vrPositiveOrNull);
            }
            grid->addWidget(edit, gridRow(r), side + 1);
            // Any change rewrites all twelve values as one list; WriteMinergieP returns at once
            // while loading.
            connect(edit, &QLineEdit::textChanged, this, [this] { WriteMinergieP(); });
            // The twelve figures of one list, named by their page.
            DeclareField(edit, QStringLiteral("MinergiePWetter"), ts__MinergieP);
            enMin[i] = edit;
        }
    }
    grid->addWidget(NewLabel(QStringLiteral("la__MinPStationTeMin"), QStringLiteral("Station météo\u00a0: Te min [°C]")), 2,
                    0);
    for (int side = 0; side < 2; ++side) {
        auto* ext = new TNumericEdit(ts__MinergieP);
        ext->setObjectName(side == 0 ? QStringLiteral("enExtTemp1") : QStringLiteral("enExtTemp2"));
        ext->SetValueType(vtFloat);
        ext->SetDecimal(1);
        // Read-only: UpdateControls sets both fields to the Te_min of the building's station, when
        // the library knows it.
        ext->setReadOnly(true);
        grid->addWidget(ext, 2, side + 1);
        (side == 0 ? enExtTemp1 : enExtTemp2) = ext;
    }
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(8, 1);
}

// The base is created first. Without the library, the country, station and municipality lists stay
// empty. The SBEM lists are filled in any case.
void TfmBuilding::FormCreate()
{
    TfmElementContainer::FormCreate();
    pcInfo->setCurrentWidget(ts__AddressPage);
    if (TdmHelvora* dm = TdmHelvora::Instance()) {
        cbMeteoCountry->clear();
        cbMeteoCountry->addItems(dm->Countries());
        // An empty country list leaves no current country, and FillStations then gets an empty
        // name.
        cbMeteoCountry->setCurrentIndex(cbMeteoCountry->count() > 0 ? 0 : -1);
        FillStations(cbMeteoCountry->currentText());
        lcComune->clear();
        TMemTable& towns = dm->ItalianTowns();
        // A null cell gives an invalid QVariant, which lcComuneChange takes as "the list lacks
        // this figure" and leaves that field alone.
        const auto number = [&towns](int row, const QString& field) {
            return towns.isNull(row, field) ? QVariant() : QVariant(towns.asFloat(row, field));
        };
        for (int row = 0; row < towns.rowCount(); ++row) {
            // addItem puts the province into Qt::UserRole, which currentData() reads; altitude and
            // degree days go into the two roles of their own.
            lcComune->addItem(towns.asText(row, QStringLiteral("comune")),
                              towns.asText(row, QStringLiteral("Provincia")));
            lcComune->setItemData(row, number(row, QStringLiteral("Altitudine")), ComuneAltitudeRole);
            lcComune->setItemData(row, number(row, QStringLiteral("GG")), ComuneDegreeDaysRole);
        }
    }
    // Every scroll area opens at its top.
    for (QScrollArea* s : findChildren<QScrollArea*>())
        s->verticalScrollBar()->setValue(0);
    // The list is cleared before each fill, so one list's items never reach the next combo.
    TSBEMItemList items;
    FillSBEMWeatherSites(items);
    FillCombo(cbSBEMWeather, items, "WeatherSite");
    items.clear();
    FillSBEMRegulations(items);
    FillCombo(cbSBEMCompliance, items, "Regulation");
    items.clear();
    FillSBEMBuildingTypes(items);
    FillCombo(cbSBEMBatType, items, "BuildingType");
}

void TfmBuilding::DefinePalettes()
{
    AddPalette(QStringLiteral("TopToolBuilding"), QStringLiteral("Eléments du volume"), 2,
               {eltElemZoneHeated, eltElemZoneRoof, eltElemZoneSerre, eltElemZoneNotHeated, eltElemZoneDblSkin,
                eltElemZoneBassment},
               2);
    AddPalette(QStringLiteral("ToolElemSystems"), QStringLiteral("Systèmes"), 1,
               {eltElemSolarCaptor, eltElemSolarStock, eltElemSysHotWater, eltElemSysHVAC, eltElemSysPhotoV,
                eltElemSysWind, eltElemSysCHP},
               2);
}

// The solar store button is enabled only while the building can still contain a store. Without an
// element or core services, the button is left as it is.
void TfmBuilding::ChildrenChanged()
{
    TElement* e = Element();
    TCoreServices* core = Core();
    if (!e || !core)
        return;
    EnablePaletteButton(eltElemSolarStock, e->CanContain(core->KindClass(eltElemSolarStock)));
}

// ---- Text bindings -------------------------------------------------------------------------

int TfmBuilding::Index(const QString& key) const
{
    // -1 when there is no element or no such property; WriteText and LoadTextBindings skip a
    // binding with index -1.
    return Element() ? Element()->PropertyIndex(key) : -1;
}

// The lambdas capture the binding's index, not a reference: later appends can move the list's
// items, and a reference would then point at freed memory.
void TfmBuilding::BindText(QWidget* control, const QString& key, TextKind kind)
{
    m_texts.append({control, key, kind});
    DeclareField(control, key);
    const int i = static_cast<int>(m_texts.size()) - 1;
    // A TNumericEdit is a QLineEdit, so it is connected by the second branch. Controls of other
    // classes are recorded and declared, but no change of theirs writes anything.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, [this, i] { WriteText(m_texts.at(i)); });
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, [this, i] { WriteText(m_texts.at(i)); });
}

void TfmBuilding::WriteText(const TextBinding& b)
{
    // Returning while loading keeps the values put into the controls from being written back to
    // the element.
    if (Loading() || !Element())
        return;
    const int index = Index(b.key);
    if (index < 0)
        return;
    Variant value;
    switch (b.kind) {
    case TextKind::Line:
        value = Variant(static_cast<QLineEdit*>(b.control)->text());
        break;
    case TextKind::Memo:
        value = Variant(static_cast<QPlainTextEdit*>(b.control)->toPlainText());
        break;
    case TextKind::FieldText: {
        // The text as typed; the project file reads numbers with ".", so the
        // user's decimal separator is written as ".".
        auto* edit = static_cast<TNumericEdit*>(b.control);
        QString text = edit->text();
        // The declared degree days are checked before anything is stored. When
        // DeclaredDegreeDaysRefused answers true, the text goes to KeepHeldDegreeDays and nothing
        // is written; otherwise the refusal shown is cleared with an empty text.
        if (edit == meUNIGradi) {
            if (DeclaredDegreeDaysRefused(text)) {
                KeepHeldDegreeDays(text);
                return;
            }
            ShowDeclaredDegreeDaysRefusal(QString());
        }
        // Every occurrence of the field's decimal separator is replaced: with "," as separator,
        // "12,5" is stored as "12.5".
        const QString separator = edit->Format().Locale.decimalPoint();
        if (separator != QStringLiteral("."))
            text.replace(separator, QStringLiteral("."));
        value = Variant(text);
        break;
    }
    case TextKind::FieldValue: {
        auto* edit = static_cast<TNumericEdit*>(b.control);
        // An integer property gets the value rounded to the nearest integer, with halves to even
        // under the default rounding mode: 3.6 gives 4, 2.5 gives 2.
        value = Element()->PropertyInfo(index).Kind == pkInt
            ? Variant(static_cast<int>(std::nearbyint(edit->Value())))
            : Variant(edit->Value());
        break;
    }
    }
    SetPropertyValue(value, false, true, true, index);
}

// Puts each bound property of the element into its control; bindings whose key the element lacks
// are skipped.
void TfmBuilding::LoadTextBindings()
{
    TElement* e = Element();
    if (!e)
        return;
    for (const TextBinding& b : std::as_const(m_texts)) {
        const int index = e->PropertyIndex(b.key);
        if (index < 0)
            continue;
        switch (b.kind) {
        case TextKind::Line:
            static_cast<QLineEdit*>(b.control)->setText(e->GetText(index));
            break;
        case TextKind::Memo:
            static_cast<QPlainTextEdit*>(b.control)->setPlainText(e->GetText(index));
            break;
        case TextKind::FieldText:
            // The declared degree days are shown through ShowHeldDegreeDays, so a refused text
            // that is held stays visible; every other FieldText falls through and is loaded as a
            // number.
            if (b.control == meUNIGradi) {
                ShowHeldDegreeDays();
                break;
            }
            [[fallthrough]];
        case TextKind::FieldValue: {
            bool ok = false;
            // The property's default is used only when it reads as a real number; otherwise 0 is
            // used. A default of "abc" gives 0.
            const double fallback = e->PropertyInfo(index).Default.toReal(&ok);
            static_cast<TNumericEdit*>(b.control)->SetValue(e->GetFloat(index, ok ? fallback : 0));
            break;
        }
        }
    }
}

// ---- Loading -------------------------------------------------------------------------------

void TfmBuilding::LoadFromElement()
{
    // The base fills the bound controls and updates; the station is not
    // changed before the lists of this window are filled.
    m_ownFillPending = true;
    TfmElementContainer::LoadFromElement();
    m_ownFillPending = false;
    TElemBuilding* b = AsBuilding(Element());
    if (!b)
        return;
    // The scope lasts to the end of the method, so the handlers that each setText or SetValue
    // triggers return at once instead of writing.
    LoadingScope loading(*this);
    edName_Bat->setText(b->Name());
    LoadTextBindings();

    // A month that cannot be read selects January or December.
    for (auto [combo, key, fallback] : {std::tuple{cb_First__Months, QStringLiteral("period_First_Month"), 0},
                                        std::tuple{cb_Last__Months, QStringLiteral("period_Last_Month"), 11}}) {
        const int index = b->PropertyIndex(key);
        bool ok = false;
        b->EffectiveValue(index).toInt(&ok);
        if (!ok)
            combo->setCurrentIndex(fallback);
    }
    LoadStation();
    LoadMunicipality();
    // A design-day value that cannot be read throws EHelvora, and its field shows 0 instead.
    for (int i = 0; i < 12; ++i) {
        try {
            enMin[i]->SetValue(b->DesignDayValue(i));
        } catch (const EHelvora&) {
            enMin[i]->SetValue(0);
        }
    }
    // The combo's own items, as (text, data) pairs, are handed to FindSBEMWeatherItem, which picks
    // the index of the building's stored weather site.
    cbSBEMWeather->setCurrentIndex(FindSBEMWeatherItem(
        [this] {
            TSBEMItemList list;
            for (int i = 0; i < cbSBEMWeather->count(); ++i)
                list.append({cbSBEMWeather->itemText(i), cbSBEMWeather->itemData(i).toInt(), nullptr});
            return list;
        }(),
        b->GetSBEMWeather()));
    // Exactly one of the nine radios is checked for a value in 0..8; for any other value none is.
    const int esigenze = b->GetTI_Esigenze();
    for (int i = 0; i < 9; ++i)
        rbTIEsigenze[i]->setChecked(i == esigenze);
    // Runs still inside the loading scope, so the controls it changes write nothing back.
    UpdateControls();
}

void TfmBuilding::FillStations(const QString& country)
{
    // Cleared first, even without the library, so no station of another country stays in the list.
    cbStation->clear();
    if (TdmHelvora* dm = TdmHelvora::Instance()) {
        QStringList stations;
        dm->StationsOfCountry(country, stations);
        cbStation->addItems(stations);
    }
}

void TfmBuilding::SelectStation(const QString& name)
{
    // Qt::MatchFixedString compares whole texts without regard to case. A name that is not found
    // selects the first station, or nothing when the list is empty.
    const int i = cbStation->findText(name, Qt::MatchFixedString);
    cbStation->setCurrentIndex(i >= 0 ? i : (cbStation->count() > 0 ? 0 : -1));
}

// The building's window tells the station mark itself, under the station list.
bool TfmBuilding::TellsMarkItself(const QStringList& check) const { return IsStationMark(check); }

// The country comes from the building. When the list does not hold it, the first country is shown.
void TfmBuilding::LoadStation()
{
    TElemBuilding* b = AsBuilding(Element());
    if (!b)
        return;
    QString country;
    b->StationCountry(country);
    const int i = cbMeteoCountry->findText(country, Qt::MatchFixedString);
    cbMeteoCountry->setCurrentIndex(i >= 0 ? i : (cbMeteoCountry->count() > 0 ? 0 : -1));
    // The list always holds the stations of the country shown, so that the
    // building's own station is the one selected.
    FillStations(cbMeteoCountry->currentText());
    SelectStation(b->GetStation());
}

void TfmBuilding::LoadMunicipality()
{
    TElemBuilding* b = AsBuilding(Element());
    if (!b)
        return;
    // A municipality that is not in the list leaves no item selected and an empty province.
    const int i = lcComune->findText(b->GetUNIComune(), Qt::MatchFixedString);
    lcComune->setCurrentIndex(i);
    laProvincia->setText(i >= 0 ? lcComune->itemData(i).toString() : QString());
}

// ---- Handlers ------------------------------------------------------------------------------

void TfmBuilding::edName_BatChange()
{
    TElement* e = Element();
    if (Loading() || !e)
        return;
    // Renames the element, then updates the window, whose text colours and visible fields may
    // depend on it.
    e->Rename(edName_Bat->text());
    UpdateControls();
}

// Returns while loading, without an element, or with nothing selected. The altitude and degree
// days are read before the municipality is written, so the messages can tell the old values.
void TfmBuilding::lcComuneChange()
{
    if (Loading() || !Element() || lcComune->currentIndex() < 0)
        return;
    laProvincia->setText(lcComune->currentData().toString());
    TElemBuilding* b = AsBuilding(Element());
    const double altitudeBefore = b ? b->GetAltitude() : 0;
    const QString gradiBefore = b ? b->GetUNIGradi() : QString();
    SetPropertyValue(Variant(lcComune->currentText()), false, true, true, Index(QStringLiteral("UNIComune")));
    // The municipality's altitude and degree days go into their fields, whose
    // own handlers store them; a figure the list lacks leaves its field alone.
    // What changed is told under the municipality.
    m_comuneTaken = {};
    m_comuneTaken.Comune = lcComune->currentText();
    const QVariant altitude = lcComune->currentData(ComuneAltitudeRole);
    if (altitude.isValid()) {
        // SetValue changes the field's text, and the field's own text binding writes the altitude.
        // The comparison after it reads what the building holds: altitude 450 before and 520 from
        // the list records 520 instead of 450; an unchanged altitude records nothing.
        enAltitude->SetValue(altitude.toDouble());
        if (b && b->GetAltitude() != altitudeBefore) {
            m_comuneTaken.Altitude = b->GetAltitude();
            m_comuneTaken.AltitudeBefore = altitudeBefore;
        }
    }
    const QVariant degreeDays = lcComune->currentData(ComuneDegreeDaysRole);
    // The degree-days field is looked up by name, because it lies on the Italian report page. Its
    // value is recorded rounded to two digits, and only when the building's degree days changed.
    if (auto* gradi = findChild<TNumericEdit*>(QStringLiteral("meUNIGradi")); gradi && degreeDays.isValid()) {
        gradi->SetValue(degreeDays.toDouble());
        if (b && b->GetUNIGradi() != gradiBefore)
            m_comuneTaken.DegreeDays = QString::number(RoundDigits(degreeDays.toDouble(), 2));
        // Called whenever the figure was put into the field, changed or not, so the line under the
        // field matches what is held.
        ShowHeldDegreeDays();
    }
    UpdateControls();
}

// Builds the line under the municipality from m_comuneTaken: one part for the altitude when it is
// a number, one for the degree days when their text is not empty, and an empty text when there is
// neither.
QString TfmBuilding::ComuneTakenText() const
{
    const TComuneTaken& t = m_comuneTaken;
    // Each value named with the page that holds its field, as its tab reads.
    const auto page = [this](QWidget* tab) { return pcInfo->tabText(pcInfo->indexOf(tab)).remove(u'&'); };
    QStringList values;
    if (!std::isnan(t.Altitude))
        values << window_texts::Tr("ComuneTakenAltitude",
                                   QStringLiteral(u"altitude de l'ouvrage %1 m au lieu de %2 m (%3)"))
                      .arg(QString::number(RoundDigits(t.Altitude, 2)), QString::number(RoundDigits(t.AltitudeBefore, 2)),
                           page(ts__CalcOptions));
    if (!t.DegreeDays.isEmpty())
        values << window_texts::Tr("ComuneTakenDegreeDays",
                                   QStringLiteral(u"degrés-jours déclarés %1 (%2)"))
                      .arg(t.DegreeDays, page(ts__Legge10));
    if (values.isEmpty())
        return QString();
    // Example: "Pris de la commune Comune A : altitude de l'ouvrage 520 m au lieu de 450 m
    // (Options de calcul)." The message keys are translated through window_texts.
    return window_texts::Tr("ComuneTaken", QStringLiteral(u"Pris de la commune %1\u00a0: %2.")).arg(t.Comune, values.join(QStringLiteral(", ")));
}

void TfmBuilding::cbMeteoCountryChange()
{
    if (Loading() || !Element())
        return;
    // The station list is refilled for the new country before anything is written.
    FillStations(cbMeteoCountry->currentText());
    if (cbStation->count() == 0)
        return;     // a country without stations changes nothing
    // The station the Italian method replaced, when the country holds it;
    // else the first of the country.
    const int own = cbStation->findText(ReplacedStation(Element()).value(1), Qt::MatchFixedString);
    cbStation->setCurrentIndex(own >= 0 ? own : 0);
    SetPropertyValue(Variant(cbStation->currentText()), false, true, true, Index(QStringLiteral("Station")));
}

void TfmBuilding::bbRestoreStationClick()
{
    // Without a mark, or with a mark that names no station, the click does nothing.
    const QString given = ReplacedStation(Element()).value(1);
    if (Loading() || given.isEmpty())
        return;
    // Written as the user's choice: the mark goes.
    SetPropertyValue(Variant(given), false, true, true, Index(QStringLiteral("Station")));
    {
        // LoadStation reselects the country and the station under the loading scope, so the lists
        // follow the station written without writing it again.
        LoadingScope loading(*this);
        LoadStation();
    }
    UpdateControls();
    RefreshImportCheck();
}

void TfmBuilding::cbStationChange()
{
    // Written only on the user's choice, and only when a station is selected.
    if (Loading() || !Element() || cbStation->currentIndex() < 0)
        return;
    SetPropertyValue(Variant(cbStation->currentText()), false, true, true, Index(QStringLiteral("Station")));
}

void TfmBuilding::WriteMinergieP()
{
    if (Loading() || !Element())
        return;
    // All twelve values go in index order, day A then day B, as one list under MinergiePWetter.
    std::vector<Variant> values;
    values.reserve(12);
    for (TNumericEdit* e : enMin)
        values.emplace_back(e->Value());
    SetPropertyValue(Variant(std::move(values)), false, true, true, Index(QStringLiteral("MinergiePWetter")));
}

// Each line edit of the thermal proof's author is found by name and gets its part of the block; a
// field that is not found is skipped. setText triggers each field's text binding, so the element
// is updated too.
void TfmBuilding::FillAddress(const TAdresseBlock& a)
{
    const QList<QPair<const char*, QString>> fields{
        {"edName_Bureau", a.company}, {"edNom_Coll_Res", a.firstlastname}, {"edTel_Bureau", a.tel},
        {"edFax_Bureau", a.fax},      {"edE_Mail_Bureau", a.EMail},        {"edAdresse", a.Adresse},
        {"edBureauCity", a.city},     {"edBureauPostalCode", a.PostalCode}};
    for (const auto& [name, text] : fields)
        if (auto* edit = findChild<QLineEdit*>(QLatin1String(name)))
            edit->setText(text);
}

void TfmBuilding::bb__loadClick()
{
    // Without the library the click does nothing.
    if (TdmHelvora* dm = TdmHelvora::Instance())
        FillAddress(dm->ReadAddressBlock(QStringLiteral("ThermalJustAuthor"), false));
}

void TfmBuilding::bb__saveClick()
{
    TdmHelvora* dm = TdmHelvora::Instance();
    if (!dm)
        return;
    // A field that is not found gives an empty text, so the block is always complete.
    const auto text = [this](const char* name) {
        auto* edit = findChild<QLineEdit*>(QLatin1String(name));
        return edit ? edit->text() : QString();
    };
    TAdresseBlock a;
    a.company = text("edName_Bureau");
    a.firstlastname = text("edNom_Coll_Res");
    a.tel = text("edTel_Bureau");
    a.fax = text("edFax_Bureau");
    a.EMail = text("edE_Mail_Bureau");
    a.Adresse = text("edAdresse");
    a.city = text("edBureauCity");
    a.PostalCode = text("edBureauPostalCode");
    // A write that fails is shown through the shell port when there is one, else in the window's
    // status bar.
    try {
        dm->WriteAddressBlock(QStringLiteral("ThermalJustAuthor"), false, a);
    } catch (const EHelvora& e) {
        if (dm->Port())
            dm->Port()->ShowError(e.message());
        else
            StatusBar->showMessage(e.message());
    }
}

// The fields get the parts of a default-constructed block, so every field is set, whatever it
// held.
void TfmBuilding::bb__clearClick() { FillAddress(TAdresseBlock()); }

// ---- Dependent controls ----------------------------------------------------------------------

void TfmBuilding::AfterTranslate()
{
    // The base translates first; the Luxembourg box's caption is then set again, because the box's
    // name would not give the country's translated name.
    TfmElementContainer::AfterTranslate();
    // The country's name in the language (the box keeps its component name).
    cbbLuxembourg->setText(TElement::TranslateText(QStringLiteral("Luxembourg"), QStringLiteral("Luxembourg")));
    // The line under the declared degree days, written when the value was
    // shown or refused.
    ShowDegreeDaysLine();
}

// Re-derives visibility, enabling, colours and messages from the building's calculation type t and
// norm family f, in numbered steps. Without a building it stops after the base's update.
void TfmBuilding::UpdateControls()
{
    TfmElementContainer::UpdateControls();
    TElemBuilding* b = AsBuilding(Element());
    if (!b)
        return;
    // Each bound control's text colour follows its property; a key the element lacks gives index
    // -1.
    for (const TextBinding& tb : std::as_const(m_texts))
        SetFontColor(tb.control, PropertyColor(Index(tb.key)));
    int t = 0;
    int f = 0;
    // When the type and family cannot be read, both are taken as 0, and the window shows its
    // family-0 layout.
    try {
        b->GetCalcTypeAndFamily(t, f);
    } catch (const EHelvora&) {
        t = 0;
        f = 0;
    }

    // 1-2. Solar heating and the storage button.
    const bool solar = b->GetSolar_Heating() == 1;
    for (QWidget* w : {static_cast<QWidget*>(la__T_Init), static_cast<QWidget*>(enT_Init),
                       static_cast<QWidget*>(m_laT_InitUnit)})
        w->setEnabled(solar);
    ChildrenChanged();

    // 3. The option page of the norm family.
    pcCalcOptions->setCurrentWidget(f == 3 ? tsCalcOptionsSBEM : tsCalcOptionsOthers);

    // 4. The Italian method takes an Italian station.
    const QString italy = QStringLiteral("Italia");
    // Only family 2, only after the base's load, and only while another country is shown. A
    // station is put in place only when the country list holds Italia and PutItalianStationInPlace
    // succeeds; the check list is refreshed then.
    if (f == 2 && !m_ownFillPending && cbMeteoCountry->currentText() != italy) {
        // Without an Italian station the building keeps its own. The
        // station replaced stays on the check list and in the window until
        // the user chooses a station or confirms this one.
        TdmHelvora* dm = TdmHelvora::Instance();
        if (cbMeteoCountry->findText(italy) >= 0 && dm && dm->PutItalianStationInPlace())
            RefreshImportCheck();
    }
    // The lists show and offer the station in use, whoever put it in place
    // (this window, the main window's switch of the method, the batch).
    if (!m_ownFillPending) {
        TdmHelvora* library = TdmHelvora::Instance();
        const QString inUse = b->GetStation();
        // The lists are reloaded only when the station in use differs, case aside, from the one
        // shown and the library holds it, so an unknown station never empties the lists.
        if (cbStation->currentText().compare(inUse, Qt::CaseInsensitive) != 0 && library
            && library->Meteos().FindMeteo(inUse)) {
            LoadingScope loading(*this);
            LoadStation();
        }
    }

    // The station put in place, told under the station list.
    // Once the method is left, the project's own station is offered back
    // (while the library holds it) beside the one put in place.
    const QString stationText = b->ImportCheckMessage(t, IsStationMark);
    const bool replaced = !stationText.isEmpty();
    laStationReplaced->setText(stationText);
    laStationReplaced->setVisible(replaced);
    const QStringList mark = ReplacedStation(b);
    // With a mark and family 2, Confirm is shown. With a mark and another family, Keep is shown,
    // and Restore too when the library holds the station given. Without a mark, all three are
    // hidden.
    const bool left = replaced && f != 2;
    bb__ConfirmStation->setVisible(replaced && !left);
    // Keep names the station put in (mark entry 2), Restore the station given (entry 1); an absent
    // entry leaves the name empty.
    bbKeepStation->setText(window_texts::Tr("KeepStation", QStringLiteral(u"Garder la station «\u00a0%1\u00a0»")).arg(mark.value(2)));
    bbKeepStation->setToolTip(window_texts::Tr("KeepStation_hint", QStringLiteral(u"Calculer avec la station mise à la place de "
                                                                     u"celle du projet")));
    bbKeepStation->setVisible(left);
    bbRestoreStation->setText(window_texts::Tr("RestoreStation", QStringLiteral(u"Reprendre la station «\u00a0%1\u00a0»")).arg(mark.value(1)));
    bbRestoreStation->setToolTip(window_texts::Tr("RestoreStation_hint", QStringLiteral(u"Calculer avec la station que le projet "
                                                                           u"avait")));
    TdmHelvora* library = TdmHelvora::Instance();
    bbRestoreStation->setVisible(left && library && library->Meteos().FindMeteo(mark.value(1)));

    // What the municipality put in, told while the method is the Italian one.
    const QString taken = f == 2 ? ComuneTakenText() : QString();
    laComuneTaken->setText(taken);
    laComuneTaken->setVisible(!taken.isEmpty());

    // 5. Visibility by family.
    for (QWidget* w : {static_cast<QWidget*>(enF_Utile), static_cast<QWidget*>(m_laF_Utile),
                       static_cast<QWidget*>(m_laF_UtileUnit), static_cast<QWidget*>(cbMeteoCountry),
                       static_cast<QWidget*>(m_laMeteoCountry)})
        w->setVisible(f != 2);
    // Municipality panel only for family 2, the SBEM address panel only for family 3; the project
    // author's group is hidden for family 3.
    paAddr1DGLS->setVisible(f == 2);
    paAddr1SBEM->setVisible(f == 3);
    gbAddr3->setVisible(f != 3);
    for (QWidget* w : {static_cast<QWidget*>(edMaitreCity), static_cast<QWidget*>(edMaitrePostalCode),
                       static_cast<QWidget*>(edBureauCity), static_cast<QWidget*>(edBureauPostalCode)})
        w->setVisible(f == 3);
    // Null captions are skipped: a caption list may hold null when AddLine was not the last call
    // that set m_lastLabel.
    for (QLabel* l : m_ownerCityLabels + m_authorCityLabels)
        if (l)
            l->setVisible(f == 3);

    // 6. Fields that apply only under some types.
    ShowForCalcType(t, b->NormSet(Index(QStringLiteral("Nom_Coll_Res"))), {edNom_Coll_Res, m_laNom_Coll_Res});
    ShowForCalcType(t, b->NormSet(Index(QStringLiteral("Rep_Maitre"))), {edrep_maitre, m_laRep_Maitre});
    ShowForCalcType(t, b->NormSet(Index(QStringLiteral("N\u00b0 Permis"))), {edN_Permis, m_laN_Permis});

    // 7. The norm fixes the period and the performance class for types 1-3.
    const bool freePeriod = !(t >= 1 && t <= 3);
    if (t == 1) {
        // The colour is split into bytes: 0xFFFBF0 >> 16 gives 0xFF red, (>> 8) & 0xFF gives 0xFB
        // green and & 0xFF gives 0xF0 blue; 0xC0DCC0 below gives 0xC0, 0xDC and 0xC0.
        const QColor c(kJustificationColor >> 16, (kJustificationColor >> 8) & 0xFF, kJustificationColor & 0xFF);
        SetBackground(cb_First__Months, &c);
        SetBackground(cb_Last__Months, &c);
    } else if (t == 2 || t == 3) {
        const QColor c(kMinergieColor >> 16, (kMinergieColor >> 8) & 0xFF, kMinergieColor & 0xFF);
        SetBackground(cb_First__Months, &c);
        SetBackground(cb_Last__Months, &c);
    } else {
        // Every other type gets the style's standard colours back.
        SetBackground(cb_First__Months, nullptr);
        SetBackground(cb_Last__Months, nullptr);
    }
    TCoreServices* core = Core();
    const QString fixedText = QStringLiteral("Les cases colorées sont fixées par la norme");
    // Core services translate the tag when present; otherwise the French text is shown.
    laComment->setText(freePeriod ? QString()
                                  : (core ? core->Translate(QStringLiteral("TagStandard"), fixedText) : fixedText));
    // Hidden and disabled together, so a fixed period or a fixed solar choice can be neither seen
    // nor changed through a hidden control.
    for (QWidget* w : {static_cast<QWidget*>(cb_First__Months), static_cast<QWidget*>(cb_Last__Months),
                       static_cast<QWidget*>(ck__Solar_Heating)}) {
        w->setVisible(freePeriod);
        w->setEnabled(freePeriod);
    }
    for (QWidget* w : {static_cast<QWidget*>(la__T_Init), static_cast<QWidget*>(enT_Init),
                       static_cast<QWidget*>(m_laT_InitUnit)})
        w->setVisible(freePeriod);
    // For type 1 the group stays visible and shows the fixed labels "Janvier" and "Décembre"
    // instead of the combos. Types 2 and 3 hide the whole group, and type 0 shows the combos.
    la__Begin->setVisible(!freePeriod);
    la__End->setVisible(!freePeriod);
    const bool periodGroup = t != 2 && t != 3;
    gb__Type_Periode->setVisible(periodGroup);
    // The performance choice is fixed for types 2 and 3, and shown only for families 0 and 3.
    rg__Type_Perf->setEnabled(periodGroup);
    rg__Type_Perf->setVisible(f == 0 || f == 3);

    // 8. Pages.
    TdmHelvora* dm = TdmHelvora::Instance();
    pcInfo->setTabVisible(pcInfo->indexOf(ts__MinergieP), t == 3);
    pcInfo->setTabVisible(pcInfo->indexOf(ts__Legge10), f == 2 && dm && dm->ReportItalyAnnexE());
    pcInfo->setTabVisible(pcInfo->indexOf(ts__TiDeclaration), t == 1 && dm && dm->ReportTicino());
    pcInfo->setTabVisible(pcInfo->indexOf(ts__GFormular), t == 1 && dm && dm->ReportAnnexG());

    // 9.
    const int works = b->GetCat_Trv();
    cbBefore1990->setVisible(t == 2 && (works == 2 || works == 4));
    cbbLuxembourg->setVisible(t == 1);
    // The computed figures of the report pages follow every change that
    // moves them: the type, the station written above, the zones.
    RefreshReportLabels();

    // 10. Design temperature of the station.
    if (dm) {
        // A station the library does not know leaves both fields showing their previous value.
        if (const TMeteo* station = dm->Meteos().FindMeteo(b->GetStation())) {
            enExtTemp1->SetValue(station->Te_min);
            enExtTemp2->SetValue(station->Te_min);
        }
    }

    // The controls of another calculation type may need more room than the
    // window was given: the open window takes it within the screen, as after
    // a change of language (never smaller), so that its client area does not
    // scroll sideways.
    const QVariant fittedType = property("helvoraFittedCalcType");
    if (isVisible() && fittedType.isValid() && fittedType.toInt() != t)
        QTimer::singleShot(0, this, [this] { TfmElement::AfterTranslate(); });
    setProperty("helvoraFittedCalcType", t);
}

// ---- Registration --------------------------------------------------------------------------

void RegisterBuildingEditors()
{
    // The editor class is registered under its name with a factory that creates a new window for
    // each request.
    TfmElement::RegisterEditorClass(QStringLiteral("TfmBuilding"), [] { return new TfmBuilding; });
}
