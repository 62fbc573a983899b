/*
 * Shows, for one building, how many elements of each kind it holds. The constructor lays out one
 * row per RecapRows entry under bold group headings, inside a scroll area. It sizes the window so
 * the whole panel fits when the screen allows. ShowCounts fills the count labels and kind pictures
 * from RecapCounts, matched by row index. Printing renders the inner panel as one picture, so the
 * printout shows every row even when the window scrolls.
 */
#include "ufmRecapitulation.h"
#include "model/ui/uGuiScreenFit.h"

#include "editors/uHVDragObject.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "uGuiResultWindow.h"
#include "model/ui/uGuiTranslater.h"
#include "reports/uRecapitulationData.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// The building pointer is stored, not owned; a null building leaves the counts and project name
// empty.
TfmRecapitulation::TfmRecapitulation(TElemBuilding* building, QWidget* parent)
    : QDialog(parent), m_building(building)
{
    setObjectName(QStringLiteral("fmRecapitulation"));
    auto* layout = new QVBoxLayout(this);
    // On a short screen the list scrolls; its picture is the whole panel all
    // the same.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbMid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    paMid = new QFrame(scroll);
    paMid->setObjectName(QStringLiteral("paMid"));
    paMid->setAutoFillBackground(true);
    auto* grid = new QGridLayout(paMid);
    auto* name = new QLabel(QStringLiteral("Nom du projet\u00a0:"), paMid);
    name->setObjectName(QStringLiteral("la__NomProjet"));
    laNomProjet = new QLabel(paMid);
    laNomProjet->setObjectName(QStringLiteral("laNomProjet"));
    grid->addWidget(name, 0, 0, 1, 2);
    grid->addWidget(laNomProjet, 0, 2);

    const QStringList groups = RecapGroups();
    // Indexed by each row's Group, so Group must lie in 0..3.
    const char* groupNames[4] = {"la__RecapZones", "la__RecapEnveloppe", "la__RecapElements",
                                 "la__RecapSystems"};
    int line = 1, group = -1, index = 0;
    for (const TRecapRow& row : RecapRows()) {
        // A heading is added whenever Group changes, so rows of one group must follow each other;
        // a group that came back later would get a second heading.
        if (row.Group != group) {
            group = row.Group;
            auto* heading = new QLabel(groups.value(group), paMid);
            heading->setObjectName(QString::fromLatin1(groupNames[group]));
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            grid->addWidget(heading, line++, 0, 1, 3);
        }
        auto* image = new QLabel(paMid);
        image->setObjectName(QStringLiteral("imKind%1").arg(index));
        auto* caption = new QLabel(QString::fromUtf16(row.Caption), paMid);
        caption->setObjectName(QStringLiteral("la__Recap%1").arg(row.Kind));
        auto* count = new QLabel(paMid);
        count->setObjectName(QStringLiteral("laCount%1").arg(index));
        grid->addWidget(image, line, 0);
        grid->addWidget(caption, line, 1);
        grid->addWidget(count, line++, 2);
        // m_images and m_counts stay in the order of RecapRows, which is how ShowCounts and
        // CountLabel find a row by index.
        m_images << image;
        m_counts << count;
        ++index;
    }
    scroll->setWidget(paMid);
    layout->addWidget(scroll, 1);
    auto* print = new QPushButton(QStringLiteral("&Imprimer"), this);
    print->setObjectName(QStringLiteral("bb__Print"));
    connect(print, &QPushButton::clicked, this, [this] { bb__PrintClick(); });
    layout->addWidget(print, 0, Qt::AlignRight);

    ShowCounts();
    TCoreServices* core = Core();
    if (core)
        if (TTranslater* tr = core->Translater())
            TGuiTranslater(*tr).TranslateForm(this);
    setWindowTitle(core ? core->Translate(QStringLiteral("FormRecapitulation"), QStringLiteral("Récapitulation"))
                        : QStringLiteral("Récapitulation"));

    // The whole list where the screen has room for it, with room beside it
    // for the scroll bar where it has not.
    const QSize panel = paMid->sizeHint();
    // The scroll area is kept at least as wide as the panel plus a vertical scroll bar, so a bar
    // that appears covers no column.
    scroll->setMinimumWidth(panel.width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
    // What the layout adds besides the scroll area: margins, spacing and the print button.
    const QSize around = layout->sizeHint() - scroll->sizeHint();
    // The wanted size is the panel plus what surrounds it, never narrower than the layout's
    // minimum; a 300 by 900 panel with 20 by 60 around it asks for 320 by 960, which
    // ResizeWithinScreen then fits.
    ResizeWithinScreen(this, QSize(std::max(layout->minimumSize().width(), around.width() + panel.width()),
                                   around.height() + panel.height()));
}

void TfmRecapitulation::ShowCounts()
{
    if (!m_building)
        return;
    const QList<int> counts = RecapCounts(m_building);
    const QList<TRecapRow>& rows = RecapRows();
    TCoreServices* core = Core();
    for (int i = 0; i < rows.size(); ++i) {
        // counts.value(i) gives 0 for a row that RecapCounts did not return.
        m_counts[i]->setText(QString::number(counts.value(i)));
        const int image = core ? core->KindImageIndex(static_cast<TElementType>(rows[i].Kind)) : -1;
        // A picture is set only when the core reports an image index; otherwise the row keeps the
        // picture it had.
        if (image != -1)
            m_images[i]->setPixmap(ElementKindPixmap(image, 16));
    }
    laNomProjet->setText(m_building->Name());
}

QImage TfmRecapitulation::PrintImage()
{
    // The picture is taken from paMid itself, not the visible window, so rows scrolled out of
    // sight are still printed.
    return PanelPicture(paMid);
}

void TfmRecapitulation::bb__PrintClick()
{
    PrintPicture(this, PrintImage(), windowTitle());
}
