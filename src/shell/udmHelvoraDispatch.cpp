// The calculation, report and graph commands of the data module: readiness,
// the report modules of the building's norm family, the calculation passes
// of each calculation type, and the hand-over to the result windows, the
// results file of a batch run or the SBEM run.
#include "udmHelvora.h"
#include "uBatchCalc.h"

#include "uElemBuilding.h"
#include "uErrors.h"
#include "uNormTables.h"
#include "uShellPort.h"
#include "envelope/uElemEnveloppe.h"
#include "zones/uElemZone.h"
#include "reports/udmCantonModuleG.h"
#include "reports/udmReport3SIA380.h"
#include "reports/udmReportItaly.h"
#include "reports/udmTessin.h"
#include "sbem/udmReportSBEM.h"

#include <exception>
#include <new>

QString TdmHelvora::ExceptionMessage(const std::exception_ptr& error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const EHelvora& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return Translate(QStringLiteral("OutOfMemory"), QStringLiteral("La mémoire ne suffit pas pour cette opération."));
    } catch (const std::exception& e) {
        // The library's own words stay, for whoever looks into the failure.
        return Translate(QStringLiteral("InternalError"), QStringLiteral("Erreur interne du programme\u00a0: %1"))
            .arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Translate(QStringLiteral("UnknownError"), QStringLiteral("Une erreur inconnue s'est produite."));
    }
}

namespace {
// The first active surface of the tree whose adjacency the calculation
// waits for; nullptr when none does.
TElemEnveloppe* SurfaceAwaitingAdjacency(TElement* root)
{
    QList<TElement*> all;
    root->CollectDescendants(all);
    for (TElement* e : all)
        if (auto* surface = dynamic_cast<TElemEnveloppe*>(e); surface && surface->AwaitsAdjacency())
            return surface;
    return nullptr;
}

// The first element of the check list, in its order: its own checks fail or
// it holds values put in place that wait for the user.
TElement* FirstElementRefused(TElement* element, int calcType)
{
    if (element->Check(calcType, nullptr) != 0 || !element->ImportCheckMessages(calcType).isEmpty())
        return element;
    for (TElement* c : element->Children())
        if (TElement* found = FirstElementRefused(c, calcType))
            return found;
    return nullptr;
}

// Where the calculation waits for a choice: the window of an element and the
// page of it that holds the choice (empty: the window as it opens).
struct TPlaceOfChoice {
    TElement* element = nullptr;
    QString page;
};

// The page of a surface's window where its situation is chosen.
constexpr const char* kSituationPage = "ts__Situation";
// The page of the building's window that holds the calculation options.
constexpr const char* kCalcOptionsPage = "ts__CalcOptions";

TPlaceOfChoice PlaceOfChoice(TElemBuilding* building, int calcType)
{
    if (TElemEnveloppe* waiting = SurfaceAwaitingAdjacency(building))
        return {waiting, QLatin1String(kSituationPage)};
    // The station the Italian method put in place is confirmed, or the
    // project's own taken back, among the calculation options.
    for (const QStringList& check : building->ImportChecks())
        if (check.value(0) == QLatin1String(ikStation))
            return {building, QLatin1String(kCalcOptionsPage)};
    TElement* refused = FirstElementRefused(building, calcType);
    // A surface refused for its situation (the ground's data) opens there.
    if (auto* surface = dynamic_cast<TElemEnveloppe*>(refused); surface && surface->RefusedOnItsSituation(calcType))
        return {surface, QLatin1String(kSituationPage)};
    return {refused, QString()};
}
} // namespace

bool TdmHelvora::IsReadyForCalculation(bool show)
{
    TElemBuilding* building = ProjectBuilding();
    if (!building)
        return false;
    // The figures kept from an earlier calculation hold while the stamps of
    // what they read have not moved: every edit moves them.
    building->ResetResultsTree();
    const bool ready = building->CheckTree(CalcType(), nullptr) == 0;
    if (!ready && show && ShowCheckList(false, true) && m_port)
        m_port->ShowError(Translate(QStringLiteral("NotReadyForCalculus"),
                                    QStringLiteral("Le projet n'est pas prêt pour les calculs")));
    return ready;
}

bool TdmHelvora::ShowProblems(bool sayWhenNone) { return ShowCheckList(sayWhenNone, false); }

bool TdmHelvora::ShowCheckList(bool sayWhenNone, bool refused)
{
    TElemBuilding* building = ProjectBuilding();
    if (!building)
        return true;
    QStringList messages;
    building->CheckTree(CalcType(), &messages);
    // What the Italian form lacks is listed too, but the calculation runs
    // without it.
    const QStringList gaps = building->NormFamily() == nfItaly && m_italianTowns
                                 ? ItalianFormGaps(*building, *m_italianTowns)
                                 : QStringList();
    QString text = (messages + gaps).join(QStringLiteral("\r\n"));
    if (!messages.join(QString()).trimmed().isEmpty()) {
        if (m_port) {
            // A command refused says why nothing opens.
            if (refused)
                text = Translate(QStringLiteral("NotReadyNothingOpens"),
                                 QStringLiteral(u"Aucun résultat ne s'ouvre\u00a0: le calcul attend que les points "
                                                u"suivants soient réglés."))
                       + QStringLiteral("\r\n\r\n") + text;
            // The window where the calculation's wait is settled is offered
            // to be opened, at the page that holds the choice.
            QStringList buttons{Translate(QStringLiteral("ok"), QStringLiteral("OK"))};
            const TPlaceOfChoice place = PlaceOfChoice(building, CalcType());
            if (place.element && place.page == QLatin1String(kCalcOptionsPage))
                buttons.append(Translate(QStringLiteral("OpenCalcOptionsNamed"),
                                         QStringLiteral(u"Ouvrir les options de calcul de «\u00a0%1\u00a0»"))
                                   .arg(place.element->Name()));
            else if (place.element)
                buttons.append(Translate(QStringLiteral("OpenElementNamed"), QStringLiteral(u"Ouvrir «\u00a0%1\u00a0»"))
                                   .arg(TElemZone::NameWithZone(place.element)));
            if (m_port->BigMessage(Translate(QStringLiteral("warning"), QStringLiteral("Attention")), text, buttons,
                                   0, 0)
                    == 1
                && place.element) {
                place.element->OpenEditor();
                if (IElementEditor* editor = place.element->Editor(); editor && !place.page.isEmpty())
                    editor->ShowPage(place.page);
            }
        }
        return false;
    }
    const QString ready = Translate(QStringLiteral("ReadyForCalculus"),
                                    QStringLiteral("Le projet est maintenant prêt pour les calculs"));
    if (!gaps.isEmpty()) {
        if (sayWhenNone && m_port)
            m_port->BigMessage(Translate(QStringLiteral("warning"), QStringLiteral("Attention")),
                               text + QStringLiteral("\r\n\r\n") + ready,
                               {Translate(QStringLiteral("ok"), QStringLiteral("OK"))}, 0, 0);
        return true;
    }
    if (sayWhenNone && m_port)
        m_port->BigMessage(ProductName(), ready, {Translate(QStringLiteral("ok"), QStringLiteral("OK"))}, 0, 0);
    return true;
}

void TdmHelvora::CreateReportModules(int normFamily)
{
    // The references of an earlier command (a graph of the SBEM family keeps
    // its module) are replaced: free what is left first.
    FreeReportModules();
    switch (normFamily) {
    case nfSIA:
    case nfCEN:
        m_report3SIA380 = new TdmReport3SIA380(*this);
        if (ReportTicino()) {
            m_tessin = new TdmTessin(*this);
            m_report3SIA380->SetTicinoModule(m_tessin);
        }
        if (ReportAnnexG()) {
            m_cantonModuleG = new TdmCantonModuleG(*this);
            m_report3SIA380->SetAnnexGModule(m_cantonModuleG);
        }
        break;
    case nfItaly:
        m_report3SIA380 = new TdmReport3SIA380(*this);
        m_reportItaly = new TdmReportItaly(*this);
        m_report3SIA380->SetItalyModule(m_reportItaly);
        break;
    case nfSBEM:
        m_reportSBEM = new TdmReportSBEM();
        break;
    default:
        break;
    }
}

void TdmHelvora::FreeReportModules()
{
    // Each module is freed on its own; an error of one leaves the others.
    auto release = [](auto*& module) {
        auto* m = module;
        module = nullptr;
        try {
            delete m;
        } catch (...) {
        }
    };
    // The report module first: it points to the others.
    release(m_report3SIA380);
    release(m_tessin);
    release(m_cantonModuleG);
    release(m_reportItaly);
    release(m_reportSBEM);
}

bool TdmHelvora::CalculateAndPreview(bool batch, QString& message)
{
    message.clear();
    if (!IsReadyForCalculation(!batch)) {
        // Said as the check list says it: in the user's language, with what
        // is missing.
        QStringList reasons;
        if (TElemBuilding* building = ProjectBuilding())
            building->CheckTree(CalcType(), &reasons);
        reasons.removeAll(QString());
        // Each language puts its own space, or none, before the colon.
        message = reasons.isEmpty()
            ? Translate(QStringLiteral("NotReadyForCalculus"), QStringLiteral("Le projet n'est pas prêt pour les calculs"))
            : Translate(QStringLiteral("NotReadyForCalculusBecause"),
                        QStringLiteral(u"Le projet n'est pas prêt pour les calculs\u00a0: %1"))
                  .arg(reasons.join(Translate(QStringLiteral("NotReadyReasonsSeparator"), QStringLiteral(u"\u00a0; "))));
        return false;
    }
    TElemBuilding* building = ProjectBuilding();
    int calcType = 0;
    int family = 0;
    building->GetCalcTypeAndFamily(calcType, family);
    if (!batch && building->GetRotation() != 0 && m_port
        && !m_port->AskYesNo(ProductName(),
                             Translate(QStringLiteral("RotationQuest"),
                                       QStringLiteral("Le bâtiment subit une rotation, voulez vous continuer\u00a0?"))))
        return false;

    struct TFreeModules {
        TdmHelvora& dm;
        ~TFreeModules() { dm.FreeReportModules(); }
    };
    try {
        CreateReportModules(family);
        TFreeModules freeModules{*this};
        if (family == nfSBEM)
            return m_reportSBEM->ExportAndRun(1, message, batch);
        TdmReport3SIA380& report = *m_report3SIA380;
        FillBatchReport(report, calcType);   // the passes of the calculation type
        if (batch)
            report.ExportResultsXML(NormTexts()[calcType].Key);
        else if (m_windows.PreviewReport)
            m_windows.PreviewReport(report);
        return true;
    } catch (...) {
        const QString text = ExceptionMessage(std::current_exception());
        Trace(QStringLiteral("udmHelvora"), QStringLiteral("EXCEPTION: ") + text);
        if (!batch)
            throw;
        message = text;
        return false;
    }
}

void TdmHelvora::ShowBalanceGraph()
{
    if (!IsReadyForCalculation(true))
        return;
    if (NormFamily() == nfSBEM) {
        // The run window shows the diagrams; the module stays for it.
        CreateReportModules(nfSBEM);
        QString text;
        m_reportSBEM->ExportAndRun(3, text);
        return;
    }
    if (m_windows.BalanceGraph)
        m_windows.BalanceGraph();
}

void TdmHelvora::ShowMonthlyGraph()
{
    if (!IsReadyForCalculation(true))
        return;
    if (NormFamily() == nfSBEM) {
        CreateReportModules(nfSBEM);
        QString text;
        m_reportSBEM->ExportAndRun(2, text);
        return;
    }
    if (m_windows.MonthlyGraph)
        m_windows.MonthlyGraph();
}

void TdmHelvora::ShowUncertainty()
{
    if (IsBusy() || !IsReadyForCalculation(true) || !m_windows.Uncertainty)
        return;
    TBusy busy(*this);
    m_windows.Uncertainty();
}

void TdmHelvora::ShowRecapitulation()
{
    if (m_windows.Recapitulation)
        m_windows.Recapitulation();
}

void TdmHelvora::PrintModels()
{
    if (!ProjectBuilding())
        return;
    try {
        TdmReport3SIA380 report(*this);
        report.FillModelsAnnexTables();
        if (m_windows.PreviewModels)
            m_windows.PreviewModels(report);
    } catch (...) {
        Trace(QStringLiteral("udmHelvora"),
              QStringLiteral("EXCEPTION: ") + ExceptionMessage(std::current_exception()));
        throw;
    }
}

void TdmHelvora::UpdateAllEditors()
{
    if (m_windows.UpdateAllEditors)
        m_windows.UpdateAllEditors();
}
