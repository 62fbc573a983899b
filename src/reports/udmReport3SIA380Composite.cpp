// The composed report: which layouts a calculation type and the report
// options add, in which order, and their rich text.
#include "udmReport3SIA380.h"

#include "uElemBuilding.h"
#include "uHelpers.h"
#include "uMemTable.h"
#include "uNormTables.h"
#include "uTranslater.h"
#include "reports/uReportHelpers.h"
#include "reports/uReportLayout.h"
#include "uReportServices.h"
#include "reports/udmCantonModuleG.h"
#include "reports/udmReportItaly.h"
#include "reports/udmTessin.h"

#include <QDir>
#include <QFileInfo>

using reporthelpers::Tr;

// Maps a table name to the dataset name the layouts use. Three tables have fixed names. Any other
// name starting with "kbm", in any case, has those three letters replaced by "df", so
// "kbmZoneArea" gives "dfZoneArea". Any other name is returned as it is.
QString TdmReport3SIA380::DatasetName(const QString& tableName)
{
    if (tableName.compare(QLatin1String("kbmE1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("frdfE1");
    if (tableName.compare(QLatin1String("kbmIntermittent"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("dfModelIntermittent");
    if (tableName.compare(QLatin1String("kbmSolarInfo"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("dfActifSolarInfo");
    if (tableName.startsWith(QLatin1String("kbm"), Qt::CaseInsensitive))
        return QStringLiteral("df") + tableName.mid(3);
    return tableName;
}

namespace {

// Replaces the first line that starts with the name and '=', or appends one when none does. With
// ["A=1", "GlobalJustification=x"] and the name GlobalJustification, the second line takes the new
// value and the list keeps two lines, so repeated builds do not stack copies.
void SetVariable(QStringList& variables, const QString& name, const QString& value)
{
    for (QString& line : variables)
        if (line.startsWith(name + QLatin1Char('='))) {
            line = name + QLatin1Char('=') + value;
            return;
        }
    variables << name + QLatin1Char('=') + value;
}

}  // namespace

// A calc type outside 0 to NormTypeCount - 1 has no caption. Otherwise NormCaption joins that
// row's norm name and performance text, each translated by its key.
QString CalcTypeCaption(int calcType)
{
    if (calcType < 0 || calcType >= NormTypeCount)
        return QString();
    const TNormText& row = NormText(calcType);
    return NormCaption(TElement::TranslateText(NormNameKey(calcType), row.NormName),
                       TElement::TranslateText(NormPerfKey(calcType), row.NormPerf));
}

QString TdmReport3SIA380::FooterFileLine(const IReportServices& dm)
{
    // The file's name, not the folders of the author's disk.
    const QString path = dm.ProjectFileName();
    QString line = dm.FileLine(path);
    // Without a project file name, the line is returned as FileLine gives it.
    if (!path.isEmpty())
        line.replace(path, QFileInfo(path).fileName());
    return line;
}

// Chooses the ordered layout names that ComposeReport renders one after another, from the
// building's calc type and norm family, and sets titles and footers. A name may occur more than
// once: with E1, Ticino and annex G all requested, type 1 lists frE1Annex and frModels three
// times, and each occurrence prints again.
TCompositeReport TdmReport3SIA380::BuildCompositeReport()
{
    TCompositeReport c;
    m_building->GetCalcTypeAndFamily(c.CalcType, c.NormFamily);
    // Only a value of exactly 1 adds the active solar page.
    const bool solar = m_building->GetSolar_Heating() == 1;
    QString justification;
    QStringList& p = c.Parts;
    switch (c.CalcType) {
    case 1:
        justification = Tr("GlobalJustification", u"Justification globale");
        p << QStringLiteral("frFirstJustif") << QStringLiteral("frSIA380");
        if (m_dm.ReportE1())
            p << QStringLiteral("frE1") << QStringLiteral("frE1Annex") << QStringLiteral("frModels")
              << QStringLiteral("frE1Annex2");
        if (m_dm.ReportTicino())
            p << QStringLiteral("frE1Tessin") << QStringLiteral("frE1Annex") << QStringLiteral("frModels");
        if (m_dm.ReportAnnexG())
            p << QStringLiteral("frE1EastCantons") << QStringLiteral("frE1Annex") << QStringLiteral("frModels");
        break;
    case 2:
    case 3:
        justification = c.CalcType == 3 ? Tr("GlobalMinergiePn", u"Justification Minergie-P")
                                        : Tr("GlobalMinergien", u"Justification Minergie");
        if (c.CalcType == 2)
            p << QStringLiteral("frFirstJustifMinergie") << QStringLiteral("frSIA380");
        else
            p << QStringLiteral("frFirstJustifMinergieP") << QStringLiteral("frSIA380")
              << QStringLiteral("frMinergieP");
        break;
    case 4:
    case 5:
        // Norm family 2 opens with the Italian comparison page; every other family opens with the
        // CEN one.
        p << (c.NormFamily == 2 ? QStringLiteral("frFirstCompareItaly") : QStringLiteral("frFirstCompareCen"))
          << QStringLiteral("frSIA380");
        if (solar)
            p << QStringLiteral("frActifSolar");
        p << QStringLiteral("frIntermittent");
        if (c.NormFamily == 2) {
            // The technical report page is added only on request, while the annex, models and
            // label pages always follow in family 2.
            if (m_dm.ReportItalyAnnexE())
                p << QStringLiteral("frRelazionetecnica");
            p << QStringLiteral("frEItalieAnnex") << QStringLiteral("frModels") << QStringLiteral("frLabel");
        }
        break;
    default:
        p << QStringLiteral("frFirstCompare") << QStringLiteral("frSIA380");
        if (solar)
            p << QStringLiteral("frActifSolar");
        break;
    }
    // Only types 1 to 3 set a justification. For the others, any GlobalJustification line already
    // in m_reportVariables is left as it is, and ReportData passes these variables to the layouts.
    if (!justification.isEmpty())
        SetVariable(m_reportVariables, QStringLiteral("GlobalJustification"), justification);
    // With an empty justification the name holds two spaces, e.g. "House  (Prog v.2)".
    c.Name = m_building->Name() + QLatin1Char(' ') + justification + QStringLiteral(" (") + ProgramName()
             + QStringLiteral(" v.") + ProgramVersionText() + QLatin1Char(')');
    c.HeaderLeft = m_building->Name();
    c.HeaderRight = CalcTypeCaption(c.CalcType);
    c.FooterSoftware = m_dm.SoftwareLine();
    c.FooterFile = FooterFileLine(m_dm);
    return c;
}

// Builds a report of the models page alone, with the same headers and footers as the composed
// report and no justification in its name.
TCompositeReport TdmReport3SIA380::BuildModelsReport()
{
    TCompositeReport c;
    m_building->GetCalcTypeAndFamily(c.CalcType, c.NormFamily);
    c.Parts << QStringLiteral("frModels");
    c.Name = m_building->Name() + QStringLiteral(" (") + ProgramName() + QStringLiteral(" v.")
             + ProgramVersionText() + QLatin1Char(')');
    c.HeaderLeft = m_building->Name();
    c.HeaderRight = CalcTypeCaption(c.CalcType);
    c.FooterSoftware = m_dm.SoftwareLine();
    c.FooterFile = FooterFileLine(m_dm);
    return c;
}

TReportData TdmReport3SIA380::ReportData() const
{
    TReportData data;
    for (const QString& name : TableNames())
        data.AddDataset(DatasetName(name), &Table(name));
    data.AddDataset(QStringLiteral("dfSurfaceHeight"), &Table(QStringLiteral("kbmSurfaceHeight")));
    data.AddDataset(QStringLiteral("dfDesignConditions"), &Table(QStringLiteral("kbmDesignConditions")));
    // Each exact table kept in m_exact is registered as the exact form of the dataset named after
    // it.
    for (const auto& [name, exact] : m_exact)
        data.AddExact(DatasetName(exact->name()), exact.get());
    // Tables whose rows hold their figures unrounded (the pages round them
    // as they print them) are totalled as they stand.
    for (const char* name : {"kbmZoneArea", "kbmEnveloppeArea", "kbmSurfaceHeight", "kbmComparaison",
                             "kbmActifSolar_1", "kbmActifSolar_2"}) {
        data.AddExact(DatasetName(QLatin1String(name)), &Table(QLatin1String(name)));
    }
    // The Italian, Ticino and annex G tables are added only when those modules exist.
    if (m_italy)
        for (const QString& name : TdmReportItaly::TableNames())
            data.AddDataset(DatasetName(name), &m_italy->Table(name));
    if (m_ticino)
        data.AddDataset(QStringLiteral("dfTessinSheet"), &m_ticino->Table());
    if (m_annexG)
        data.AddDataset(QStringLiteral("dfE1EastCantons"), &m_annexG->Table());
    // A copy, so the variables appended below never accumulate in m_reportVariables across calls.
    QStringList variables = m_reportVariables;
    if (m_italy)
        variables << m_italy->ReportVariables();
    // The building's heating demand with the decimal of the zones' rows, as
    // the balance table's total row prints it.
    variables << QStringLiteral("QhBuilding=") + ReportNumber(m_buildingQh, 1);
    // A zone without persons has no area per person (the comparison tables).
    variables << QStringLiteral("NoPersons=") + Tr("ReportNoPersons", u"aucune personne");
    data.SetVariables(variables);
    return data;
}

QString TCompositeReport::PartBreakStart()
{
    // The break sits in a 1pt paragraph with no margin, so the anchor it carries takes almost no
    // height on the new page.
    return QStringLiteral("<p style=\"page-break-before:always; margin:0px; font-size:1pt\">");
}

QString TCompositeReport::PartBreak(const QString& anchorHtml)
{
    return PartBreakStart() + anchorHtml + QStringLiteral("</p>");
}

// Renders the parts, in order, into one HTML text. The data is built once for all parts, and each
// distinct layout is loaded from layoutDir/part.xml and translated once, however often the part
// repeats. Names a layout could not resolve are gathered per part in Problems.
void TdmReport3SIA380::ComposeReport(TCompositeReport& c, TTranslaterExtension* translation,
                                     const QString& layoutDir, const QString& date,
                                     const QString& time) const
{
    TReportData data = ReportData();
    data.Date = date;
    data.Time = time;
    auto word = [&](const char* key, const QString& french) {
        QString result = french;
        // Without a translation the French text is used; the rtf flag the translater sets is
        // ignored here.
        if (translation) {
            bool rtf = false;
            translation->Translate(QLatin1String(key), french, result, rtf, QStringLiteral("page"));
        }
        return result;
    };
    c.PrintedOn = word("PrintedOn", QStringLiteral("imprimé le")) + QLatin1Char(' ') + date;
    c.PageWord = word("Page", QStringLiteral("page"));
    c.OfWord = word("PageOf", QStringLiteral("de"));
    // Cleared first, so composing again replaces the earlier text and problems.
    c.Html.clear();
    c.Problems.clear();
    std::map<QString, TReportLayout> layouts;
    for (int i = 0; i < c.Parts.size(); ++i) {
        const QString& part = c.Parts[i];
        auto it = layouts.find(part);
        if (it == layouts.end()) {
            TReportLayout layout = TReportLayout::Load(QDir(layoutDir).filePath(part + QStringLiteral(".xml")));
            if (translation)
                layout.Translate(*translation);
            it = layouts.emplace(part, std::move(layout)).first;
        }
        // Each part begins on a page of its own; its anchor lets a text name
        // that page ("[PAGE:part]", resolved by the page layout).
        const QString anchor = QStringLiteral("<a name=\"part-%1\"></a>").arg(part);
        // The first part has no break before it; its anchor is written alone.
        if (i > 0)
            c.Html += TCompositeReport::PartBreak(anchor);
        else
            c.Html += anchor;
        QStringList unresolved;
        c.Html += RenderLayoutHtml(it->second, data, &unresolved);
        // Each unresolved name is listed as "part: name".
        for (const QString& u : unresolved)
            c.Problems << part + QStringLiteral(": ") + u;
    }
}
