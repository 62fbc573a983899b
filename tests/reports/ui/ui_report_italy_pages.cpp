// The Italian-method form as the municipality reads it, read back from its
// PDF: a Milan project (comune Milano, a 24 kW boiler, the four seasonal
// efficiencies entered, new building, author of the thermal calculation and
// permit number entered, no designer) and the sample with nothing of the
// Italian form entered. Every field prints what its label names, an input
// never entered reads "not entered" in the form's language, never 0.0.
// Set HELVORA_KEEP_REPORTS to a folder to keep the PDF files for a look.
#include "report_pages_fixture.h"

#include "reports/ui/uReportPages.h"
#include "reports/ui/uReportPreview.h"
#include "uHelpers.h"
#include "uTranslater.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The text of a PDF, laid out as on the page, blanks folded to one.
QString PdfText(const QString& pdf)
{
    QStringList lines;
    for (const QString& line : PdfLayoutText(pdf).split(QLatin1Char('\n')))
        lines << line.simplified();
    return lines.join(QLatin1Char('\n'));
}

// A line that holds the label, then the value (and its unit).
bool Shows(const QString& text, const QString& label, const QString& value)
{
    const QRegularExpression line(QStringLiteral("(^|\\n)") + QRegularExpression::escape(label) + QLatin1Char(' ')
                                  + QRegularExpression::escape(value) + QStringLiteral("( |\\n|$)"));
    return line.match(text).hasMatch();
}

// The lines of the text that hold a word.
QStringList LinesWith(const QString& text, const QString& word)
{
    QStringList found;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(word))
            found << line;
    return found;
}

}  // namespace

class ItalianFormPdfTest : public ReportPagesTest {
protected:
    void TearDown() override
    {
        Module().Translator().SetLanguage(0);
        ReportPagesTest::TearDown();
    }

    // The Milan project: the sample house on the station Milano under the
    // Italian method, with the form of a real project.
    void MakeMilanProject(double globalShare = 1.0)
    {
        building->SetUNIComune(Variant(QStringLiteral("Milano")), false, false, false);
        building->SetUNIPotUtile(Variant(24.0), false, false, false);
        building->SetUNIRendProd(Variant(0.95 * globalShare), false, false, false);
        building->SetUNIRendReg(Variant(0.97), false, false, false);
        building->SetUNIRendDistr(Variant(0.96), false, false, false);
        building->SetUNIRendEmm(Variant(0.96), false, false, false);
        building->SetUNITipo(Variant(QStringLiteral("Radiatori")), false, false, false);
        building->SetUNINumLive(Variant(2), false, false, false);
        building->SetUNIA3(Variant(1), false, false, false);
        building->SetCat_Trv(Variant(1), false, false, false);
        building->SetName_bureau(Variant(QStringLiteral("Studio Termotecnico Verdi")), false, false, false);
        building->SetN_Permis(Variant(QStringLiteral("PdC 118/2026")), false, false, false);
        // The slab on the ground above its legal limit (0.34 W/(m2 K) in zone E).
        for (TElement* e : zone->Children())
            if (e->Name() == QStringLiteral("Dalle sur terrain")) {
                e->SetValue(e->PropertyIndex(QStringLiteral("U_Element_calculated")), Variant(0), false, false, false);
                e->SetValue(e->PropertyIndex(QStringLiteral("U_Value")), Variant(0.40), false, false, false);
            }
    }

    // The form with its technical report, composed in a language (0 French,
    // 1 German, 3 Italian), written to PDF and read back.
    QString FormText(int language, const QString& name, const QString& station = QStringLiteral("Milano"))
    {
        Module().Translator().SetLanguage(language);
        TdmHelvora& dm = Module();
        dm.Options().RapportEItalie = true;
        dm.ApplyReportOptions();
        building->SetNormForCalculus(5, false, false, false);
        building->SetStation(Variant(station), false, false, false);
        building->ResetResultsTree();
        dm.CreateReportModules(NormFamilyOf(5));
        FillBatchReport(*dm.Report3SIA380(), 5);
        const TCompositeReport composite = ComposeRunReport(*dm.Report3SIA380());
        EXPECT_EQ(composite.Problems, QStringList());
        TReportPages pages(composite);
        const QString pdf = File(name + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(pages.ExportPdf(pdf, &error)) << error.toStdString();
        EXPECT_EQ(WordsPaintedTwiceOrOutsideTheText(pdf, pages.BodyRect(), composite), QStringList());
        const QString folder = qEnvironmentVariable("HELVORA_KEEP_REPORTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QFile::remove(QDir(folder).filePath(name + QStringLiteral(".pdf")));
            QFile::copy(pdf, QDir(folder).filePath(name + QStringLiteral(".pdf")));
        }
        Module().FreeReportModules();
        // No page with nothing but its header line and its two footer lines
        // (a table that ends at the foot of a page leaves none).
        lastPages = PdfLayoutText(pdf).split(QLatin1Char('\f'));
        QStringList pageTexts = lastPages;
        pageTexts.removeAll(QString());
        EXPECT_EQ(pageTexts.size(), pages.PageCount());
        for (int p = 0; p < pageTexts.size(); ++p) {
            const QStringList lines = pageTexts[p].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            int printed = 0;
            for (const QString& line : lines)
                printed += line.trimmed().isEmpty() ? 0 : 1;
            EXPECT_GT(printed, 3) << name.toStdString() << ": page " << p + 1 << " holds only its header and footer";
        }
        return PdfText(pdf);
    }

    QStringList lastPages;   // of the last form, as laid out
};

TEST_F(ItalianFormPdfTest, MilanProjectPrintsEachFieldUnderItsLabel)
{
    MakeMilanProject();
    const QString text = FormText(3, QStringLiteral("milano-it"));
    ASSERT_FALSE(text.isEmpty());

    // The fields of the form under their own labels.
    EXPECT_TRUE(Shows(text, QStringLiteral("Comune"), QStringLiteral("Milano")));
    EXPECT_TRUE(Shows(text, QStringLiteral("Provincia"), QStringLiteral("MI")));
    EXPECT_TRUE(Shows(text, QStringLiteral("Tipo di lavori"), QStringLiteral("Edificio nuovo")));
    EXPECT_TRUE(Shows(text, QStringLiteral("Autore della verifica termica"), QStringLiteral("Studio Termotecnico Verdi")));
    EXPECT_TRUE(Shows(text, QStringLiteral("N° della pratica"), QStringLiteral("PdC 118/2026")));
    EXPECT_TRUE(Shows(text, QStringLiteral("Autore del progetto"), QStringLiteral("non inserito")));
    EXPECT_TRUE(Shows(text, QStringLiteral("Tipologia dell'impianto"), QStringLiteral("Radiatori")));
    EXPECT_TRUE(Shows(text, QStringLiteral("Numero di livelli di temperatura"), QStringLiteral("2")));
    EXPECT_TRUE(Shows(text, QStringLiteral("Zona climatica"), QStringLiteral("E")));
    // The station names its zone: no limit names another.
    EXPECT_FALSE(text.contains(QStringLiteral("(zona")));
    EXPECT_TRUE(Shows(text, QStringLiteral("Gradi giorno"), QStringLiteral("2404")));
    for (const char* gone : {"Tipo di edificio", "Numero di alloggi", "Allegato A", "Fabbisogno Qs", "Limite Qh,li",
                             "Valore limite SIA", "(65 + 3 log", "licenza"})
        EXPECT_TRUE(LinesWith(text, QString::fromUtf8(gone)).isEmpty()) << gone;
    for (const QString& line : text.split(QLatin1Char('\n')))   // the author is no office
        EXPECT_FALSE(line.startsWith(QStringLiteral("Studio"))) << line.toStdString();
    EXPECT_EQ(LinesWith(text, QStringLiteral("a3) decreto del Presidente della Repubblica")).size(), 1);
    EXPECT_EQ(LinesWith(text, QStringLiteral("Qw,c")).size(), 1);   // the hot-water table's head

    // The efficiencies: entered, not entered, and the legal minimum with its
    // formula (page 1, technical report and annex). 0.95 x 0.97 x 0.96 x 0.96
    // = 84.93 %; 75 + 3 log10 24 = 79.14 %.
    EXPECT_GE(LinesWith(text, QStringLiteral("Rendimento di produzione 95.0 [%]")).size(), 2);
    EXPECT_GE(LinesWith(text, QStringLiteral("Rendimento globale stagionale 84.9 [%]")).size(), 2);
    EXPECT_GE(LinesWith(text, QStringLiteral("Rendimento utile al 100 % di Pn non inserito")).size(), 2);
    // The formula stands whole on a line of its label.
    const QStringList minimum = LinesWith(text, QStringLiteral("Rendimento utile minimo al 100 % di Pn ="));
    ASSERT_EQ(minimum.size(), 3);
    for (const QString& line : minimum)
        EXPECT_TRUE(line.endsWith(QStringLiteral(" 79.1 [%]"))) << line.toStdString();
    // Page 1 (minimum and verdict), the technical report (minimum and
    // verdict) and the annex.
    EXPECT_EQ(LinesWith(text, QStringLiteral("(75 + 3 log10 Pn) %")).size(), 5);
    EXPECT_EQ(LinesWith(text, QStringLiteral("(75 + 3 log10 (0.3 Pn)) %")).size(), 2);
    EXPECT_EQ(LinesWith(text, QStringLiteral("Valore nominale della potenza termica utile Pn 24.0 [kW]")).size(), 2);
    EXPECT_TRUE(LinesWith(text, QStringLiteral("0.0 [%]")).isEmpty()) << LinesWith(text, QStringLiteral("0.0 [%]")).join(u'\n').toStdString();

    // Page 1: the efficiency EPi is worked out with, named for what it is,
    // and the entered global efficiency against the legal minimum of Pn.
    const QString flat = text.simplified();
    // Judged on page 1 and again in the technical report.
    EXPECT_EQ(flat.count(QStringLiteral("Requisito ηg ≥ (75 + 3 log10 Pn) % con Pn = 24.0 kW: ηg = 84.9 %, minimo "
                                        "79.1 %: rispettato")),
              2);
    EXPECT_TRUE(flat.contains(QStringLiteral("rendimento di produzione convenzionale del metodo, (75 + 3 log10 P) %")));
    EXPECT_FALSE(flat.contains(QStringLiteral("minimo di legge =")));

    // The utilisation factor is ηu in Italian, ηg the global efficiency.
    EXPECT_GE(LinesWith(text, QStringLiteral("ηu")).size(), 2);
    for (const QString& line : LinesWith(text, QStringLiteral("ηg")))
        EXPECT_TRUE(line.contains(QStringLiteral("Rendimento globale")) || line.contains(QStringLiteral("Requisito ηg")))
            << line.toStdString();

    // The transmittance check: a verdict on the failing slab, a line on the
    // others (technical report and annex).
    const QStringList slab = LinesWith(text, QStringLiteral("Dalle sur terrain 0.40 0.34 non rispettato"));
    EXPECT_EQ(slab.size(), 2);
    EXPECT_EQ(LinesWith(text, QStringLiteral("Gli altri elementi dell'involucro rispettano")).size(), 2);
    EXPECT_TRUE(LinesWith(text, QStringLiteral("Tutti gli elementi dell'involucro rispettano")).isEmpty());
}

// The entered global efficiency against the legal minimum of the generator's
// nominal power Pn, (75 + 3 log10 Pn) %, not against the conventional
// efficiency of the design heating power that EPi uses: 92/95/93/94 % give
// 76.4 %, above the conventional 75.9 % but below the 79.1 % of 24 kW. With
// Pn not entered no verdict. Page 1 sums up the transmittance check and
// names the page of its table.
TEST_F(ItalianFormPdfTest, GlobalEfficiencyAgainstTheLegalMinimumOfPn)
{
    MakeMilanProject();
    building->SetUNIRendProd(Variant(0.92), false, false, false);
    building->SetUNIRendReg(Variant(0.95), false, false, false);
    building->SetUNIRendDistr(Variant(0.93), false, false, false);
    building->SetUNIRendEmm(Variant(0.94), false, false, false);
    struct TCase {
        int language;
        double pn;
        const char* verdict;   // empty: none
        const char* uSummary;
    };
    // As the page's text reads them: the no-break space before a French colon
    // as a blank.
    const TCase cases[] = {
        {0, 24, "Exigence ηg ≥ (75 + 3 log10 Pn) % avec Pn = 24.0 kW : ηg = 76.4 %, minimum 79.1 % : non respectée",
         "Exigence U ≤ U limite pour les éléments de l'enveloppe : non respectée, éléments au-dessus de leur valeur "
         "limite : 1 (page %1)"},
        {3, 24, "Requisito ηg ≥ (75 + 3 log10 Pn) % con Pn = 24.0 kW: ηg = 76.4 %, minimo 79.1 %: non rispettato",
         "Requisito U ≤ U limite per gli elementi dell'involucro: non rispettato, elementi oltre il loro valore "
         "limite: 1 (pagina %1)"},
        {0, 2, "Exigence ηg ≥ (75 + 3 log10 Pn) % avec Pn = 2.0 kW : ηg = 76.4 %, minimum 75.9 % : respectée", nullptr},
        {3, 0, "Requisito ηg ≥ (75 + 3 log10 Pn) %: non verificato, valore nominale della potenza termica utile Pn "
               "non inserito",
         nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " Pn " + std::to_string(c.pn));
        building->SetUNIPotUtile(Variant(c.pn), false, false, false);
        const QString text = FormText(c.language, QStringLiteral("milano-eta-%1-%2").arg(c.language).arg(c.pn));
        const QString flat = text.simplified();
        const QStringList& pages = lastPages;
        const QString verdict = QString::fromUtf8(c.verdict);
        // The verdict, or why there is none, on page 1 and in the technical
        // report, and nowhere else.
        EXPECT_EQ(pages.value(0).simplified().count(verdict), 1) << pages.value(0).toStdString();
        EXPECT_EQ(flat.count(verdict), 2);
        EXPECT_EQ(flat.count(QStringLiteral("ηg ≥")), 2);
        if (c.pn == 0) {
            EXPECT_TRUE(Shows(text, QStringLiteral("Valore nominale della potenza termica utile Pn"),
                              QStringLiteral("non inserito")));
        }
        // The conventional efficiency of page 1 is no legal minimum.
        EXPECT_FALSE(flat.contains(QStringLiteral("min. légal")));
        EXPECT_FALSE(flat.contains(QStringLiteral("minimo di legge =")));
        if (c.uSummary) {
            int annex = 0;
            for (int p = 0; p < pages.size() && annex == 0; ++p)
                if (pages[p].contains(QStringLiteral("Annexe E :")) || pages[p].contains(QStringLiteral("Allegato E:")))
                    annex = p + 1;
            ASSERT_GT(annex, 1);
            EXPECT_TRUE(pages.value(0).simplified().contains(QString::fromUtf8(c.uSummary).arg(annex)))
                << pages.value(0).toStdString();
        }
    }
}

// The sample, nothing of the Italian form entered, on a station without
// Italian data: "not entered" in the form's language in place of every
// missing figure, no verdict on a global efficiency nobody entered.
TEST_F(ItalianFormPdfTest, InputsNotEnteredReadNotEnteredInTheFormsLanguage)
{
    struct TCase {
        int language;
        const char* notEntered;
        const char* production;
        const char* noStation;
        const char* degreeDays;
        const char* allWithinLimits;
        const char* uMet;
        const char* count;
        // The limits of a station without climatic zone, each naming the
        // zone it was taken for: EPi,lim (page 1 and technical report), the
        // label's, Cd,lim (page 1's verdict and the two zone tables), U.
        const char* epiLimit;
        const char* labelLimit;
        const char* cdVerdict;
        const char* epiHead;
    };
    const TCase cases[] = {
        {0, "non saisi", "Rendement de production", "pas de données", "Degrés-jours",
         "Tous les éléments de l'enveloppe respectent leur valeur limite U.",
         "Exigence U ≤ U limite (zone climatique A) pour les éléments de l'enveloppe : respectée (page",
         "Régulateurs climatiques : nombre", "Valeur limite EPi,lim (zone climatique F)", "EPi,lim (zone climatique F) =",
         "exigence Cd ≤ Cd,lim (zone climatique F) pour le coefficient de déperdition", "EPi,lim (zone F)"},
        {1, "nicht eingegeben", "Erzeugungswirkungsgrad", "keine Angaben", "Heizgradtage",
         "Alle Bauteile der Gebäudehülle halten ihren U-Grenzwert ein.",
         "Anforderung U ≤ U-Grenzwert (Klimazone A) an die Bauteile der Gebäudehülle: eingehalten (Seite",
         "Witterungsregler: Anzahl", "Grenzwert EPi,lim (Klimazone F)", "EPi,lim (Klimazone F) =",
         "Anforderung Cd ≤ Cd,lim (Klimazone F) an den Verlustkoeffizienten", "EPi,lim (Zone F)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.language);
        const QString text = FormText(c.language, QStringLiteral("sample-%1").arg(c.language), QStringLiteral("Lausanne"));
        EXPECT_GE(LinesWith(text, QString::fromUtf8(c.production) + QLatin1Char(' ') + QString::fromUtf8(c.notEntered))
                      .size(),
                  2);
        EXPECT_TRUE(LinesWith(text, QStringLiteral("0.0 [%]")).isEmpty())
            << LinesWith(text, QStringLiteral("0.0 [%]")).join(u'\n').toStdString();
        EXPECT_TRUE(LinesWith(text, QStringLiteral("ηg = ")).isEmpty());
        EXPECT_TRUE(LinesWith(text, QStringLiteral("AGRIGENTO")).isEmpty());
        // Every degree-day line (page 1, technical report, energy label) says
        // that the station has none; counts never entered are not 0.
        QStringList degreeDays;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(QString::fromUtf8(c.degreeDays) + QLatin1Char(' '))
                && (line.at(QString::fromUtf8(c.degreeDays).size() + 1).isDigit() || line.contains(QString::fromUtf8(c.noStation))))
                degreeDays << line;   // not the degree days declared
        EXPECT_EQ(degreeDays.size(), 3);
        for (const QString& line : degreeDays)
            EXPECT_TRUE(Shows(line, QString::fromUtf8(c.degreeDays), QString::fromUtf8(c.noStation))) << line.toStdString();
        EXPECT_TRUE(Shows(text, QString::fromUtf8(c.count), QString::fromUtf8(c.notEntered)));
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(c.uMet)));
        EXPECT_EQ(LinesWith(text, QString::fromUtf8(c.allWithinLimits)).size(), 2);
        const QString flat = text.simplified();
        EXPECT_EQ(flat.count(QString::fromUtf8(c.epiLimit)), 2);
        EXPECT_EQ(flat.count(QString::fromUtf8(c.labelLimit)), 1);
        EXPECT_EQ(flat.count(QString::fromUtf8(c.cdVerdict)), 2);   // page 1 and the technical report
        // Column heads: page 1, the technical report and the label each
        // name the zone of EPi,lim.
        EXPECT_EQ(flat.count(QString::fromUtf8(c.epiHead)), 3);
    }
}

// The building stands in one province: page 1 and the technical report name
// that of its municipality, wherever the climate station stands (Bari on the
// station Milano); without a municipality page 1 names the station's.
TEST_F(ItalianFormPdfTest, OneProvinceOnTheForm)
{
    MakeMilanProject();
    building->SetUNIComune(Variant(QStringLiteral("Bari")), false, false, false);
    for (const int language : {3, 0}) {
        SCOPED_TRACE(language);
        const QString label = language == 3 ? QStringLiteral("Provincia") : QStringLiteral("Province");
        const QString text = FormText(language, QStringLiteral("province-%1").arg(language));
        QStringList provinces;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(label + QLatin1Char(' ')))
                provinces << line;
        EXPECT_EQ(provinces, QStringList({label + QStringLiteral(" BA"), label + QStringLiteral(" BA")}));
    }
    // Without a municipality no province is printed, and page 1 says what
    // the technical report says.
    building->SetUNIComune(Variant(QString()), false, false, false);
    const QString none = FormText(3, QStringLiteral("province-none"));
    EXPECT_TRUE(LinesWith(none, QStringLiteral("Provincia")).isEmpty()) << none.toStdString();
    EXPECT_TRUE(lastPages.value(0).simplified().contains(QStringLiteral("Comune non inserito")));
    EXPECT_EQ(LinesWith(none, QStringLiteral("Comune non inserito")).size(), 2);
}

// Every requirement page 1 judges is judged in the technical report too,
// with the same verdict: the primary energy, each zone's loss coefficient
// and the global efficiency (76.4 % against the 79.1 % of 24 kW).
TEST_F(ItalianFormPdfTest, TheTechnicalReportJudgesWhatPageOneJudges)
{
    MakeMilanProject();
    building->SetUNIRendProd(Variant(0.92), false, false, false);
    building->SetUNIRendReg(Variant(0.95), false, false, false);
    building->SetUNIRendDistr(Variant(0.93), false, false, false);
    building->SetUNIRendEmm(Variant(0.94), false, false, false);
    const QString text = FormText(3, QStringLiteral("milano-verdicts"));
    const QString first = lastPages.value(0).simplified();
    int report = 0;   // the first page of the technical report
    for (int p = 1; p < lastPages.size() && report == 0; ++p)
        if (lastPages[p].contains(QStringLiteral("Relazione tecnica")))
            report = p;
    ASSERT_GT(report, 0);
    QString rest;
    for (int p = report; p < lastPages.size(); ++p)
        rest += lastPages[p].simplified() + u' ';
    const QString verdicts[] = {
        QStringLiteral("Requisito ηg ≥ (75 + 3 log10 Pn) % con Pn = 24.0 kW: ηg = 76.4 %, minimo 79.1 %: non rispettato"),
        QStringLiteral("Requisito EPi ≤ EPi,lim per il fabbisogno di energia primaria: rispettato"),
        QStringLiteral("Zona %1: requisito Cd ≤ Cd,lim per il coefficiente di dispersione: rispettato").arg(zone->Name()),
    };
    for (const QString& verdict : verdicts) {
        EXPECT_EQ(first.count(verdict), 1) << verdict.toStdString() << "\n" << first.toStdString();
        EXPECT_EQ(rest.count(verdict), 1) << verdict.toStdString() << "\n" << rest.toStdString();
    }
    // The page header names the method with one spelling.
    EXPECT_TRUE(text.contains(QStringLiteral("DLgs 192")));
    EXPECT_FALSE(text.contains(QStringLiteral("DLGs")));
    // The heating demand the figure of the zones' table, with its decimal.
    QStringList pageLines;
    for (const QString& line : lastPages.value(0).split(u'\n'))
        pageLines << line.simplified();
    const QStringList qh = LinesWith(pageLines.join(u'\n'), QStringLiteral("Fabbisogno termico per il riscaldamento Qh "));
    ASSERT_EQ(qh.size(), 1) << first.toStdString();
    static const QRegularExpression oneDecimal(QStringLiteral("Qh (\\d+\\.\\d) \\[MJ/m²\\]$"));
    const QRegularExpressionMatch figure = oneDecimal.match(qh[0]);
    ASSERT_TRUE(figure.hasMatch()) << qh[0].toStdString();
    QStringList zoneRows;   // the zone's rows of the two tables: its demand is the second's first figure
    for (const QString& line : pageLines)
        if (line.startsWith(zone->Name() + u' '))
            zoneRows << line.split(u' ').value(1);
    EXPECT_TRUE(zoneRows.contains(figure.captured(1))) << zoneRows.join(u' ').toStdString();
}

// A requirement that cannot be judged says so, and why, on page 1 and in
// the technical report: an efficiency left out, or typed out of its range
// (which leaves 0).
TEST_F(ItalianFormPdfTest, AGlobalEfficiencyThatCannotBeJudgedSaysWhy)
{
    MakeMilanProject();
    const struct {
        int language;
        const char* verdict;
    } cases[] = {
        {3, "Requisito ηg ≥ (75 + 3 log10 Pn) %: non verificato, rendimenti stagionali non inseriti: regolazione"},
        {0, "Exigence ηg ≥ (75 + 3 log10 Pn) %\u00a0: non vérifiée, rendements saisonniers non saisis\u00a0: "
            "régulation"},
    };
    building->SetUNIRendReg(Variant(0.0), false, false, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString flat = FormText(c.language, QStringLiteral("eta-not-judged-%1").arg(c.language)).simplified();
        const QString verdict = QString::fromUtf8(c.verdict).simplified();
        EXPECT_EQ(lastPages.value(0).simplified().count(verdict), 1) << lastPages.value(0).toStdString();
        EXPECT_EQ(flat.count(verdict), 2) << flat.toStdString();
        EXPECT_EQ(flat.count(QStringLiteral("ηg ≥")), 2);
    }
}

// The method has the residential EPi table only: a zone of another
// building-use class is judged against it, and every page that prints the
// limit says so, naming the zone and its class.
TEST_F(ItalianFormPdfTest, ALimitOfAnotherCategoryIsSaidToBeTheResidentialOne)
{
    MakeMilanProject();
    const QString note = QStringLiteral("Valore limite EPi,lim: quello degli edifici residenziali (categoria E.1), per "
                                        "m² di superficie di riferimento energetico AE");
    for (const int category : {1, 4}) {
        SCOPED_TRACE(category);
        zone->SetValue(zone->PropertyIndex(QStringLiteral("DLGTypeBat")), Variant(category), false, false, false);
        const QString flat = FormText(3, QStringLiteral("category-%1").arg(category)).simplified();
        if (category == 1) {
            EXPECT_FALSE(flat.contains(QStringLiteral("edifici residenziali")));
            continue;
        }
        // Page 1, the technical report and the energy label.
        EXPECT_EQ(flat.count(note), 3) << flat.toStdString();
        EXPECT_EQ(flat.count(QStringLiteral("zone di un'altra categoria: %1 (E.2).").arg(zone->Name())), 3);
        EXPECT_TRUE(lastPages.value(0).simplified().contains(note));
    }
}

// A house in Napoli (zone C, 1034 degree days) on the station Milano (zone E,
// 2404): page 1, the technical report and the energy label print the
// station's zone and degree days, which the limits are of, and beside them
// the municipality's degree days with their zone, said to be another. The
// declared degree days no place in Italy has are not printed as a figure.
// The note names the station whose limits they are; the label names it as
// page 1 does.
TEST_F(ItalianFormPdfTest, TheMunicipalitysDegreeDaysOfAnotherZoneStandBesideTheStations)
{
    MakeMilanProject();
    building->SetUNIComune(Variant(QStringLiteral("Napoli")), false, false, false);
    building->SetUNIGradi(Variant(QStringLiteral("-500")), false, false, false);
    const struct {
        int language;
        const char *zone, *degreeDays, *comune, *note, *declared, *station;
    } cases[] = {
        {3, "Zona climatica", "Gradi giorno", "Gradi giorno del comune Napoli (zona climatica C)",
         "I gradi giorno del comune Napoli rientrano in un'altra zona climatica rispetto a quelli della stazione "
         "Milano; zona climatica, gradi giorno e valori limite di questa relazione sono quelli di questa stazione.",
         "Gradi giorno dichiarati -500: nessun luogo d'Italia ha questo valore", "Stazione climatica Milano"},
        {0, "Zone climatique", "Degrés-jours", "Degrés-jours de la commune Napoli (zone climatique C)",
         "Les degrés-jours de la commune Napoli relèvent d'une autre zone climatique que ceux de la station "
         "Milano ; la zone climatique, les degrés-jours et les valeurs limites de ce justificatif sont ceux de "
         "cette station.",
         "Degrés-jours déclarés -500 : aucun lieu d'Italie n'a ce nombre", "Station climatique Milano"},
        {1, "Klimazone", "Heizgradtage", "Heizgradtage der Gemeinde Napoli (Klimazone C)",
         "Die Heizgradtage der Gemeinde Napoli gehören zu einer anderen Klimazone als die der Station Milano; "
         "Klimazone, Heizgradtage und Grenzwerte dieses Nachweises sind die dieser Station.",
         "Angegebene Heizgradtage -500: kein Ort in Italien hat diese Zahl", "Klimastation Milano"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString text = FormText(c.language, QStringLiteral("napoli-%1").arg(c.language));
        const QString flat = text.simplified();
        EXPECT_EQ(LinesWith(text, QString::fromUtf8(c.zone) + QStringLiteral(" E")).size(), 3);
        EXPECT_EQ(LinesWith(text, QString::fromUtf8(c.degreeDays) + QStringLiteral(" 2404")).size(), 3);
        const QStringList comune = LinesWith(text, QString::fromUtf8(c.comune));
        EXPECT_EQ(comune.size(), 3) << text.toStdString();
        for (const QString& line : comune)
            EXPECT_TRUE(Shows(line, QString::fromUtf8(c.comune), QStringLiteral("1034 [K·d]"))) << line.toStdString();
        EXPECT_EQ(flat.count(QString::fromUtf8(c.note)), 3) << flat.toStdString();
        // The station the limits are of is named on page 1, the balance's
        // page and the label.
        EXPECT_EQ(LinesWith(text, QString::fromUtf8(c.station)).size(), 3);
        EXPECT_EQ(flat.count(QString::fromUtf8(c.declared)), 1);
        EXPECT_FALSE(flat.contains(QStringLiteral("-500 [K·d]")));
        EXPECT_FALSE(flat.contains(QStringLiteral("-500.00")));
    }
    building->SetUNIComune(Variant(QStringLiteral("Milano")), false, false, false);
    const QString milano = FormText(3, QStringLiteral("milano-comune"));
    EXPECT_TRUE(LinesWith(milano, QStringLiteral("del comune")).isEmpty());
    EXPECT_TRUE(LinesWith(milano, QStringLiteral("un'altra zona climatica")).isEmpty());
}

// The technical report's zone table (EPi, EPi,lim, Cd, Cd,lim) stands under
// its heading on one page wherever the page foot falls: never at the top of
// a page apart from it, the heading never alone at the foot of the page
// before. The sample with nothing of the Italian form entered, then the
// Milan project; in French, German and Italian.
TEST_F(ItalianFormPdfTest, TheZoneTableOfTheTechnicalReportStandsUnderItsHeading)
{
    const struct {
        bool milan;
        int language;
        const char* heading;
    } cases[] = {{false, 0, "Valeurs par zone"}, {false, 1, "Werte je Zone"}, {false, 3, "Valori per zona"},
                 {true, 0, "Valeurs par zone"},  {true, 1, "Werte je Zone"},  {true, 3, "Valori per zona"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + (c.milan ? " Milano" : " sample"));
        if (c.milan)
            MakeMilanProject();
        const QString name = QStringLiteral("zone-table-%1-%2").arg(c.milan ? 1 : 0).arg(c.language);
        ASSERT_FALSE(FormText(c.language, name, c.milan ? QStringLiteral("Milano") : QStringLiteral("Lausanne")).isEmpty());
        int found = 0;
        for (const QString& page : std::as_const(lastPages)) {
            QStringList lines;
            for (const QString& line : page.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    lines << line.simplified();
            // The page's header line, then its text.
            for (qsizetype i = 1; i < lines.size(); ++i) {
                if (!(lines[i].contains(QStringLiteral("EPi,lim")) && lines[i].contains(QStringLiteral("Cd,lim"))))
                    continue;
                ++found;
                EXPECT_GT(i, 1) << "the zone table begins a page: " << lines[i].toStdString();
                EXPECT_EQ(lines[i - 1].toStdString(), c.heading) << lines[i].toStdString();
            }
        }
        EXPECT_EQ(found, 1);
    }
}
