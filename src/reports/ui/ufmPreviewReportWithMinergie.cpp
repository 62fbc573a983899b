/*
 * Extends the report preview with a Minergie button that calls a workbook link installed for the
 * whole program. The link is one function-local static shared by every window.
 * SetMinergieWorkbookLink replaces it and HasMinergieWorkbookLink tests it. A click calls the link
 * with the window as parent, or shows the not-available text when none is installed.
 */
#include "ufmPreviewReportWithMinergie.h"

#include "reports/ui/uGuiResultWindow.h"

#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>

namespace {

// One link for the whole program, created on first use and shared by every preview window.
TfmPreviewReportWithMinergie::TMinergieWorkbookLink& Link()
{
    static TfmPreviewReportWithMinergie::TMinergieWorkbookLink link;
    return link;
}

}  // namespace

TfmPreviewReportWithMinergie::TfmPreviewReportWithMinergie(int calcType, QWidget* parent)
    : TfmPreviewReport(parent)
{
    bbMinergie = new QPushButton(ResultText("PreviewMinergie", u"Minergie"), this);
    bbMinergie->setObjectName(QStringLiteral("bbMinergie"));
    bbMinergie->setToolTip(ResultText("PreviewMinergie_hint", u"Transmettre les résultats au classeur Minergie"));
    bbMinergie->setAutoDefault(false);
    ToolBar()->addSeparator();
    QAction* action = ToolBar()->addWidget(bbMinergie);
    // The toolbar shows or hides a widget through its action, so both the action and the button
    // follow the calculation type: only types 2 and 3 show the button.
    action->setVisible(calcType == 2 || calcType == 3);
    bbMinergie->setVisible(calcType == 2 || calcType == 3);
    connect(bbMinergie, &QPushButton::clicked, this, [this] { bbMinergieClick(); });
}

void TfmPreviewReportWithMinergie::SetMinergieWorkbookLink(TMinergieWorkbookLink link)
{
    // Replaces any link installed before; an empty function removes it.
    Link() = std::move(link);
}

bool TfmPreviewReportWithMinergie::HasMinergieWorkbookLink() { return static_cast<bool>(Link()); }

QString TfmPreviewReportWithMinergie::LinkNotAvailableText()
{
    return ResultText("MinergieLinkNotAvailable",
                      u"Le lien avec le classeur Minergie n'est pas disponible dans cette version.");
}

void TfmPreviewReportWithMinergie::bbMinergieClick()
{
    // The link gets this window as the parent for anything it opens.
    if (Link()) {
        Link()(this);
        return;
    }
    QMessageBox::information(this, QStringLiteral("Minergie"), LinkNotAvailableText());
}
