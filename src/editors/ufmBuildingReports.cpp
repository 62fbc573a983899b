// The report pages of the building editor: the Italian technical report, the
// Ticino declaration and the annex G form. Their texts are Italian and are not
// translated, so their controls carry no translation key in their names.
#include "ufmBuilding.h"

#include "uNumericEdit.h"
#include "ufmDistribuzione.h"
#include "ufmEmissione.h"
#include "ufmProduzione.h"
#include "ufmRegolazione.h"

#include "uCalculationInputs.h"
#include "uCoreServices.h"
#include "uElemBuilding.h"
#include "model/ui/uGuiTranslater.h"
#include "zones/uItalianLimits.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Holds the one runner that every picker goes through, created on the first call. By default it
// runs the picker modally with exec(). SetPickerRunner replaces it for every later pick, and
// RunPicker only ever calls it through this reference.
TfmBuilding::PickerRunner& Runner()
{
    static TfmBuilding::PickerRunner runner = [](TfmEfficiencyPicker& picker) { picker.exec(); };
    return runner;
}

// A row of tabs whose captions may take two lines: each tab is as tall as
// its caption's lines, which are never cut short.
class TLinesTabBar : public QTabBar {
public:
    // Eliding is turned off so that a caption is always drawn whole. The extra height WithLines
    // adds assumes every line of the caption is shown.
    TLinesTabBar() { setElideMode(Qt::ElideNone); }

protected:
    // The preferred hint and the minimum hint both go through WithLines. This way the tab bar
    // never shrinks a two-line tab back to the height of one line.
    QSize tabSizeHint(int index) const override { return WithLines(index, QTabBar::tabSizeHint(index)); }
    QSize minimumTabSizeHint(int index) const override
    {
        return WithLines(index, QTabBar::minimumTabSizeHint(index));
    }

private:
    // The row counts one line of text for each tab; the caption's further
    // lines are added.
    QSize WithLines(int index, QSize size) const
    {
        // The text is measured with TextShowMnemonic so that an '&' is not counted as a character.
        // The size of a text with a newline covers all its lines. Taking away one line's height
        // leaves what the further lines need. For example, with lines about 16 pixels high, a
        // two-line caption measures about 32, so the tab grows by about 16.
        const QFontMetrics metrics = fontMetrics();
        const int more = metrics.size(Qt::TextShowMnemonic, tabText(index)).height() - metrics.height();
        // A one-line caption gives zero here and keeps the size Qt worked out.
        if (more > 0)
            size.rheight() += more;
        return size;
    }
};

class TLinesTabWidget : public QTabWidget {
public:
    // The custom bar is set in the constructor, before any page is added, as QTabWidget requires.
    // The tab widget takes ownership of the bar.
    explicit TLinesTabWidget(QWidget* parent) : QTabWidget(parent) { setTabBar(new TLinesTabBar); }
};

// A page of a page control holding a scroll box with a grid.
QGridLayout* ScrolledPage(QTabWidget* pages, const QString& caption, const QString& scrollName)
{
    // The page holds a margin-free vertical layout with a resizable scroll area. The area's inner
    // widget carries the grid that is returned. Column 1 of that grid stretches, so the fields
    // take the spare width. Callers fill the grid and then stretch the row after their last one,
    // which keeps the rows at the top.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(scrollName);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    auto* inner = new QWidget;
    scroll->setWidget(inner);
    auto* grid = new QGridLayout(inner);
    grid->setColumnStretch(1, 1);
    // The seven pages' tabs fit the window's width in one row when a caption
    // of two words or more takes two lines.
    QString twoLines = caption;
    // The space nearest the middle of the caption becomes a line break. Ties keep the earlier
    // space because the comparison is strict. Example: "Generatori e rendimento" has 23
    // characters, so the middle is 11. The spaces at 10 and 12 are both one away, so index 10 wins
    // and gives "Generatori\ne rendimento". A caption without a space, such as "Deroghe", finds
    // none and stays as it is.
    const qsizetype middle = caption.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = caption.indexOf(u' '); i >= 0; i = caption.indexOf(u' ', i + 1))
        if (best < 0 || std::abs(i - middle) < std::abs(best - middle))
            best = i;
    // A space at index 0 is never turned into a break, so a caption cannot start with an empty
    // line.
    if (best > 0)
        twoLines[best] = u'\n';
    pages->addTab(page, twoLines);
    return grid;
}

QString ShortestText(double value)
{
    // The shortest form that reads back to the same double, in the number locale's notation. So
    // 12.5 shows as "12.5", not padded with zeros.
    return NumberLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

// A per-cent field: shows the fraction x 100 with one decimal, between 0 and max %.
void MakePercent(TNumericEdit* edit, double maxPercent, int decimals = 1)
{
    // The max is given in per cent, the unit the field shows. Efficiencies pass 110 and the
    // electric-heating share passes 100.
    edit->SetScaleValue(100);
    edit->SetDecimal(decimals);
    edit->SetMinValue(0);
    edit->SetMaxValue(maxPercent);
}

} // namespace

// Replaces the runner used by RunPicker for all four efficiency pickers from then on.
void TfmBuilding::SetPickerRunner(PickerRunner runner) { Runner() = std::move(runner); }

void TfmBuilding::BuildLegge10Page()
{
    // Seven scrolled pages are built inside one tab widget. Each control comes from an Add helper
    // that takes an object name, a property key and a caption.
    ts__Legge10 = new QWidget;
    ts__Legge10->setObjectName(QStringLiteral("ts__Legge10"));
    auto* layout = new QVBoxLayout(ts__Legge10);
    // The whole width for the row of the seven pages' tabs.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pages = new TLinesTabWidget(ts__Legge10);
    pages->setObjectName(QStringLiteral("PGRelazione"));
    layout->addWidget(pages);

    // Informazioni Generali.
    QGridLayout* g = ScrolledPage(pages, QStringLiteral("Informazioni Generali"), QStringLiteral("sbDGLSGenerali"));
    const QList<std::tuple<const char*, const char*, QString>> general{
        {"ckUNIEdificio1", "UNIEdificio1",
         QStringLiteral("L'edificio (o il complesso di edifici) rientra tra quelli di proprietà pubblica o adibiti "
                        "ad uso pubblico  ai fini dell'art. 5 comma  15 del  regolamento (utilizzo delle fonti "
                        "rinnovabili di energia)")},
        {"ckUNIEdificio2", "UNIEdificio2",
         QStringLiteral("L'edificio (o il complesso di edifici) rientra nella disciplina art. 4 comma 1 (edilizia "
                        "sovvenzionata e convenzionata, edilizia  pubblica e privata) della legge")},
        {"ckUNIEdificio3", "UNIEdificio3",
         QStringLiteral("L'edificio rientra nella disciplina art. 4 comma 2 (autorizzazioni, concessioni e "
                        "contributi per la realizzazione di opere pubbliche) della legge")},
        {"ckUNIPiante", "UniPiante",
         QStringLiteral("Piante di ciascun piano degli edifici con orientamento e indicazione d'uso prevalente dei "
                        "singoli locali")},
        {"ckUNIProspetti", "UniProspetti",
         QStringLiteral("Prospetti e sezioni degli edifici con evidenziazione di eventuali sistemi di protezione "
                        "solare")},
        {"ckUNIElaborati", "UniElaborati",
         QStringLiteral("Elaborati grafici relativi ad eventuali sistemi solari passivi specificatamente "
                        "progettati per favorire lo sfruttamento degli apporti solari")}};
    int row = 0;
    // One grid row per check. The stretch on the next row keeps the six checks at the top.
    for (const auto& [name, key, caption] : general)
        AddWrappedCheck(g, row++, QLatin1String(name), QLatin1String(key), caption);
    g->setRowStretch(row, 1);

    // Impianto Termico: the descriptions in two columns, each under its
    // caption, so that the page reads whole on a laptop's screen with the
    // line under the declared degree days, in every language.
    g = ScrolledPage(pages, QStringLiteral("Impianto Termico"), QStringLiteral("sbDGLSImpiantoTermico"));
    // Column 3 stretches as well as column 1, so the right-hand column of memos gets its share of
    // the width.
    g->setColumnStretch(3, 1);
    const QList<std::tuple<const char*, const char*, QString>> plant{
        {"meUNITipo", "UNITipo", QStringLiteral("Tipologia dell'impianto")},
        {"meUNIGene", "UNIGenerazione", QStringLiteral("Sistemi di generazione")},
        {"meUNITermo", "UNITermo", QStringLiteral("Sistemi di termoregolazione")},
        {"meUNIConta", "UNIConta", QStringLiteral("Sistemi di contabilizzazione")},
        {"meUNIDistri", "UNIDistri", QStringLiteral("Sistemi di distribuzione")},
        {"meUNIVenti", "UNIVenti", QStringLiteral("Sistemi di ventilazione")},
        {"meUNIAccu", "UNIAccu", QStringLiteral("Sistemi di accumulo termico")},
        {"meUNIProdu", "UNIProdu", QStringLiteral("Produzione di acqua calda sanitaria")}};
    row = 0;
    int column = 0;
    // The column alternates 0, 2, 0, 2. After each right-hand memo the row moves on by two, so
    // each pair takes two grid rows. The eight memos end at row 8 with the column back at 0.
    for (const auto& [name, key, caption] : plant) {
        AddMemo(g, row, QLatin1String(name), QLatin1String(key), caption, column, MemoLabel::Above);
        if (column == 2)
            row += 2;
        column = 2 - column;
    }
    // The declared degree days and the line under them across the page,
    // apart from the two columns.
    auto* degreeDays = new QGridLayout;
    degreeDays->setContentsMargins(0, 0, 0, 0);
    degreeDays->setColumnStretch(1, 1);
    g->addLayout(degreeDays, row++, 0, 1, 4);
    meUNIGradi = AddNumber(degreeDays, 0, QStringLiteral("meUNIGradi"), QStringLiteral("UNIGradi"),
                           QStringLiteral("Gradi giorno dichiarati"), 2, false);
    // The project holds the degree days as text: GetUNIGradi returns a string that is trimmed and
    // compared. So the binding AddNumber registered for this field is switched to the FieldText
    // kind.
    for (TextBinding& b : m_texts)
        if (b.control == meUNIGradi)
            b.kind = TextKind::FieldText;
    meUNIGradi->SetEmptyAllowed(true);   // empty: none declared
    // A figure no place in Italy can have is refused under the field; the
    // value held before stays.
    laUNIGradiRefused = new QLabel;
    laUNIGradiRefused->setObjectName(QStringLiteral("laUNIGradiRefused"));
    laUNIGradiRefused->setWordWrap(true);
    laUNIGradiRefused->setStyleSheet(QStringLiteral("color: #B00000;"));
    laUNIGradiRefused->hide();
    degreeDays->addWidget(laUNIGradiRefused, 1, 1);
    // On leaving the field, the typed figure is checked before the page accepts it.
    connect(meUNIGradi, &QLineEdit::editingFinished, this, [this] { meUNIGradiEditingFinished(); });
    g->setRowStretch(row, 1);

    // Regolazione impianto: the descriptions in two columns, each under its
    // caption, then the counts two by two, so that the page reads whole on a
    // laptop's screen.
    g = ScrolledPage(pages, QStringLiteral("Regolazione impianto"), QStringLiteral("sbDGLSRegolazioneImpianto"));
    g->setColumnStretch(3, 1);
    row = 0;
    g->addWidget(new QLabel(QStringLiteral("Potenza minima necessaria [kW]")), row, 0);
    // Shows the same power text as laPuissanceHeat on the generators page. RefreshReportLabels
    // fills both labels together.
    laPuissanceHeat2 = new QLabel;
    laPuissanceHeat2->setObjectName(QStringLiteral("laPuissanceHeat2"));
    g->addWidget(laPuissanceHeat2, row++, 1);
    const QList<std::tuple<const char*, const char*, QString>> regulationTexts{
        {"meUNITele", "UNITele", QStringLiteral("Sistema di telegestione")},
        {"meUNICenClimDesc", "UNICenClimDesc", QStringLiteral("Centralina climatica")},
        {"meUNIOrgAttDesc", "UNIOrgAttDesc", QStringLiteral("Organi di attuazione")},
        {"meUNIRegClimDesc", "UNIRegClimDesc", QStringLiteral("Regolatori climatici")},
        {"meUNIRegAutTempDesc", "UNIRegAutTempDesc", QStringLiteral("Regolazione automatica della temperatura")},
        {"meUNIOther", "UNIOther", QStringLiteral("Altro")},
        {"meUNISisWater", "UNISisWater", QStringLiteral("Sistemi di trattamento dell'acqua")},
        {"meUNICondDesc", "UNICondDesc", QStringLiteral("Condotti di evacuazione")},
        {"meUNITermErogTipo", "UNITermErogTipo", QStringLiteral("Terminali di erogazione: tipo")},
        {"meUNIDispContDes", "UNIDispContDes", QStringLiteral("Dispositivi di contabilizzazione")}};
    column = 0;
    // The ten memos start at row 1, below the power row. They fill five pairs and end at row 11
    // with the column back at 0.
    for (const auto& [name, key, caption] : regulationTexts) {
        AddMemo(g, row, QLatin1String(name), QLatin1String(key), caption, column, MemoLabel::Above);
        if (column == 2)
            row += 2;
        column = 2 - column;
    }
    const QList<std::tuple<const char*, const char*, QString>> regulationNumbers{
        {"meUNINumLive", "UNINumLive", QStringLiteral("Numero di livelli di temperatura")},
        {"meUNIRegClimNum", "UNIRegClimNum", QStringLiteral("Regolatori climatici: numero")},
        {"meUNIRegClimLiv", "UNIRegClimLiv", QStringLiteral("Regolatori climatici: livelli")},
        {"meUNIRegAutTempNum", "UNIRegAutTempNum", QStringLiteral("Regolazione automatica: numero")},
        {"meUNIDispContNum", "UNIDispContNum", QStringLiteral("Dispositivi di contabilizzazione: numero")},
        {"meUNITermErogNum", "UNITermErogNum", QStringLiteral("Terminali di erogazione: numero")}};
    // The counts carry on from the column the memos left, so they start on the left only because
    // the memo count is even. Number fields take one row, so the row moves on by one after each
    // right-hand field. The six counts end at row 14 with the column at 0.
    for (const auto& [name, key, caption] : regulationNumbers) {
        AddNumber(g, row, QLatin1String(name), QLatin1String(key), caption, 0, true, column);
        if (column == 2)
            ++row;
        column = 2 - column;
    }
    // Placed in the left column of its own row, because the column is back at 0.
    AddNumber(g, row++, QStringLiteral("meUNITermErogPot"), QStringLiteral("UNITermErogPot"),
              QStringLiteral("Terminali di erogazione: potenza [W]"), 0, false, column);
    g->setRowStretch(row, 1);

    // Deroghe.
    g = ScrolledPage(pages, QStringLiteral("Deroghe"), QStringLiteral("sbDGLSDeroghe"));
    row = 0;
    // Each description is captioned by the derogation it describes.
    QCheckBox* derogation = AddWrappedCheck(g, row++, QStringLiteral("cbUNITempMaxCheck"),
                                            QStringLiteral("UNITempMaxCheck"),
                                            QStringLiteral("Temperatura massima ammessa negli ambienti"));
    SetFieldCaption(AddMemo(g, row++, QStringLiteral("meUNITempMaxDesc"), QStringLiteral("UNITempMaxDesc"), QString()),
                    FieldCaptionWidget(derogation));
    derogation = AddWrappedCheck(g, row++, QStringLiteral("cbUNIProdCentCheck"), QStringLiteral("UNIProdCentCheck"),
                                 QStringLiteral("Produzione centralizzata mediante generatori di calore separati per "
                                                "la climatizzazione invernale e per l'acqua calda sanitaria"));
    SetFieldCaption(AddMemo(g, row++, QStringLiteral("meUNIProdCentDesc"), QStringLiteral("UNIProdCentDesc"), QString()),
                    FieldCaptionWidget(derogation));
    derogation = AddWrappedCheck(g, row++, QStringLiteral("cbUNIAdoDispCheck"), QStringLiteral("UNIAdoDispCheck"),
                                 QStringLiteral("Adozione di dispositivi di regolazione automatica della temperatura "
                                                "nei singoli locali o zone"));
    SetFieldCaption(AddMemo(g, row++, QStringLiteral("meUNIAdoDispDesc"), QStringLiteral("UNIAdoDispDesc"), QString()),
                    FieldCaptionWidget(derogation));
    g->setRowStretch(row, 1);

    // Allegati.
    g = ScrolledPage(pages, QStringLiteral("Allegati"), QStringLiteral("sbDGLSAllegati"));
    row = 0;
    // Six pairs: a reference line on the row and its number on the row below. They are named
    // edUNIRif1 to edUNIRif6 and enUNINro1 to enUNINro6, and the row ends at 12.
    for (int i = 1; i <= 6; ++i) {
        AddLine(g, row, QStringLiteral("edUNIRif%1").arg(i), QStringLiteral("UNIRif%1").arg(i),
                QStringLiteral("Rif. %1").arg(i));
        AddNumber(g, row + 1, QStringLiteral("enUNINro%1").arg(i), QStringLiteral("UNINro%1").arg(i),
                  QStringLiteral("N. %1").arg(i), 0, true);
        row += 2;
    }
    AddMemo(g, row++, QStringLiteral("meUNIEvenAll"), QStringLiteral("UNIEvenAll"),
            QStringLiteral("Eventuali altri allegati"));
    g->setRowStretch(row, 1);

    // Generatori e rendimento.
    g = ScrolledPage(pages, QStringLiteral("Generatori e rendimento"), QStringLiteral("sbDGLSGeneratoriRendimento"));
    row = 0;
    AddLine(g, row++, QStringLiteral("edUNIFluido"), QStringLiteral("UNIFluido"), QStringLiteral("Fluido termovettore"));
    enUNIPotUtile = AddNumber(g, row++, QStringLiteral("enUNIPotUtile"), QStringLiteral("UNIPotUtile"),
                              QStringLiteral("Valore nominale della potenza termica utile Pn [kW]"), 0, false);
    // The limits are refreshed on every change of the text. RefreshEfficiencyLimits reads Pn back
    // from the building, not from this field's text.
    connect(enUNIPotUtile, &QLineEdit::textChanged, this, [this] { RefreshEfficiencyLimits(); });
    g->addWidget(new QLabel(QStringLiteral("Potenza minima necessaria [kW]")), row, 0);
    laPuissanceHeat = new QLabel;
    laPuissanceHeat->setObjectName(QStringLiteral("laPuissanceHeat"));
    g->addWidget(laPuissanceHeat, row++, 1);
    // Each efficiency row is followed by a row showing the prescribed minimum next to the
    // formula's text. The limit label is returned through the reference, so laUNIRend100 and
    // laUNIRend30 are set only by these calls. By the formula shown, Pn = 100 kW gives 75 + 3 × 2
    // = 81 %.
    const auto limitRow = [&](const char* name, const char* key, const QString& caption, const QString& formula,
                              QLabel*& limit) {
        TNumericEdit* e = AddNumber(g, row++, QLatin1String(name), QLatin1String(key), caption, 0, false);
        // A condensing boiler's useful efficiency exceeds 100 %, at part load most.
        MakePercent(e, 110);
        g->addWidget(new QLabel(QStringLiteral("Valore minimo prescritto (%)")), row, 0);
        auto* box = new QHBoxLayout;
        limit = new QLabel;
        box->addWidget(limit);
        box->addWidget(new QLabel(formula));
        box->addStretch();
        g->addLayout(box, row++, 1);
    };
    limitRow("enUNIRendProg100", "UNIRendProg100", QStringLiteral("Rendimento utile al 100 % di Pn (%)"),
             QStringLiteral("= (75 + 3 log10 Pn) %"), laUNIRend100);
    // The object name is set after the call because the pointer is assigned only inside it.
    laUNIRend100->setObjectName(QStringLiteral("laUNIRend100"));
    limitRow("enUNIRendProg30", "UNIRendProg30", QStringLiteral("Rendimento utile al 30 % di Pn (%)"),
             QStringLiteral("= (75 + 3 log10 (0.3 Pn)) %"), laUNIRend30);
    laUNIRend30->setObjectName(QStringLiteral("laUNIRend30"));
    AddLine(g, row++, QStringLiteral("edUNICombust"), QStringLiteral("UNICombust"),
            QStringLiteral("Combustibile utilizzato"));
    // An efficiency field, with a "+" button in column 2 of the same row that opens its picker.
    // Every change of the field refreshes the global efficiency. The button pointer is assigned
    // through the reference, and the field is returned.
    const auto efficiencyRow = [&](const char* name, const char* key, const QString& caption,
                                   const char* buttonName, QPushButton*& button) {
        TNumericEdit* e = AddNumber(g, row, QLatin1String(name), QLatin1String(key), caption, 0, false);
        MakePercent(e, 110);
        connect(e, &QLineEdit::textChanged, this, [this] { RefreshGlobalEfficiency(); });
        button = new QPushButton(QStringLiteral("+"));
        button->setObjectName(QLatin1String(buttonName));
        button->setFixedWidth(24);
        g->addWidget(button, row++, 2);
        return e;
    };
    enUNIRendProd = efficiencyRow("enUNIRendProd", "UNIRendProd", QStringLiteral("Rendimento di produzione (%)"),
                                  "buProduzione", buProduzione);
    enUNIRendReg = efficiencyRow("enUNIRendReg", "UNIRendReg", QStringLiteral("Rendimento di regolazione (%)"),
                                 "buRegolazione", buRegolazione);
    enUNIRendDistr = efficiencyRow("enUNIRendDistr", "UNIRendDistr",
                                   QStringLiteral("Rendimento di distribuzione (%)"), "buDistribuzione",
                                   buDistribuzione);
    enUNIRendEmm = efficiencyRow("enUNIRendEmm", "UNIRendEmm", QStringLiteral("Rendimento di emissione (%)"),
                                 "buEmissione", buEmissione);
    // These connections follow the four rows because the button pointers exist only once
    // efficiencyRow has run.
    connect(buProduzione, &QPushButton::clicked, this, [this] { buProduzioneClick(); });
    connect(buRegolazione, &QPushButton::clicked, this, [this] { buRegolazioneClick(); });
    connect(buDistribuzione, &QPushButton::clicked, this, [this] { buDistribuzioneClick(); });
    connect(buEmissione, &QPushButton::clicked, this, [this] { buEmissioneClick(); });
    g->addWidget(new QLabel(QStringLiteral("Rendimento globale (%)")), row, 0);
    laUNIRendGlobal = new QLabel;
    laUNIRendGlobal->setObjectName(QStringLiteral("laUNIRendGlobal"));
    g->addWidget(laUNIRendGlobal, row++, 1);
    g->setRowStretch(row, 1);

    // Dichiarazione.
    g = ScrolledPage(pages, QStringLiteral("Dichiarazione"), QStringLiteral("sbDGLSDichiarazione"));
    row = 0;
    AddWrappedCheck(g, row++, QStringLiteral("cbUNIA1"), QStringLiteral("UNIA1"),
             QStringLiteral("a1) decreto del Presidente della Repubblica, attuativo dell'art. 4 comma 1, relativo ai "
                            "criteri generali tecnico-costruttivi e alle tipologie per l'edilizia sovvenzionata e "
                            "convenzionata nonché per l'edilizia pubblica e privata (qualora vigente);"));
    AddWrappedCheck(g, row++, QStringLiteral("cbUNIA2"), QStringLiteral("UNIA2"),
             QStringLiteral("a2) decreto del Ministro dei lavori pubblici, di concerto con il Ministro "
                            "dell'industria, del commercio e dell'artigianato, attuativo dell'art. 4 comma 2, "
                            "relativo al rilascio delle autorizzazioni, alla concessione e all'erogazione dei "
                            "finanziamenti e contributi per la realizzazione di opere pubbliche (qualora vigente);"));
    AddWrappedCheck(g, row++, QStringLiteral("cbUNIA3"), QStringLiteral("UNIA3"),
             QStringLiteral("a3) decreto del Presidente della Repubblica 26 agosto 1993, n. 412, relativo alla "
                            "progettazione, installazione, esercizio e manutenzione degli impianti termici."));
    g->setRowStretch(row, 1);
    // The page is never narrower than the row of its tabs.
    pages->setMinimumWidth(pages->tabBar()->sizeHint().width());
}

void TfmBuilding::BuildTicinoPage()
{
    // A single scrolled page without tabs, filled top to bottom with one running row counter.
    ts__TiDeclaration = new QWidget;
    ts__TiDeclaration->setObjectName(QStringLiteral("ts__TiDeclaration"));
    auto* layout = new QVBoxLayout(ts__TiDeclaration);
    auto* scroll = new QScrollArea(ts__TiDeclaration);
    scroll->setObjectName(QStringLiteral("ts__Tessin"));
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    auto* inner = new QWidget;
    scroll->setWidget(inner);
    auto* g = new QGridLayout(inner);
    g->setColumnStretch(1, 1);
    int row = 0;

    // A check on its own row, then an optional remark line captioned by that check. All four calls
    // here pass a remark line.
    const auto boxAndText = [&](const QString& box, const QString& boxKey, const QString& caption,
                                const QString& text, const QString& textKey) {
        QCheckBox* check = AddWrappedCheck(g, row++, box, boxKey, caption);
        if (!text.isEmpty())   // the remarks on what the box declares, named as it
            SetFieldCaption(AddLine(g, row++, text, textKey, QString()), FieldCaptionWidget(check));
    };
    boxAndText(QStringLiteral("cbTI_MinergieBox"), QStringLiteral("TI_MinergieBox"),
               QStringLiteral("È prevista la certificazione MINERGIE:"), QStringLiteral("edTI_MinergieText"),
               QStringLiteral("TI_MinergieText"));
    boxAndText(QStringLiteral("cbTI_Art6Box"), QStringLiteral("TI_Art6Box"),
               QStringLiteral("Deroghe richieste (Art. 6 DE): "), QStringLiteral("edTI_Art6Text"),
               QStringLiteral("TI_Art6Text"));
    boxAndText(QStringLiteral("cbTI_Art7Box"), QStringLiteral("TI_Art7Box"),
               QStringLiteral("Locali frigoriferi (Art. 7 DE):"), QStringLiteral("edTI_Art7Text"),
               QStringLiteral("TI_Art7Text"));
    boxAndText(QStringLiteral("cbTI_Art8Box"), QStringLiteral("TI_Art8Box"), QStringLiteral("Serre (Art. 8 DE):"),
               QStringLiteral("edTI_Art8Text"), QStringLiteral("TI_Art8Text"));

    // Requirements met, one of them.
    g->addWidget(new QLabel(QStringLiteral("Esigenze:")), row++, 0, 1, 2);
    const QStringList esigenze{QStringLiteral("nessuna"),
                               QStringLiteral("a)  isolamento termico rinforzato -30%"),
                               QStringLiteral("b)  isolamento termico rinforzato -20% e energia rinnovabile"),
                               QStringLiteral("c)  isolamento termico rinforzato e ventilazione meccanica "),
                               QStringLiteral("d)  pompa di calore"),
                               QStringLiteral("e)  riscaldamento a legna"),
                               QStringLiteral("f)  collettori solari "),
                               QStringLiteral("g)  utilizzazione calore residuo"),
                               QStringLiteral("h)  riscaldamento a distanza ")};
    // The count 9 must match both the list of requirements and the rbTIEsigenze array. The buttons
    // all end up children of the same inner widget, so Qt's auto-exclusive rule lets only one be
    // checked. The Tag property and the index passed to the handler carry the same value, 0 to 8,
    // with 0 meaning "nessuna".
    for (int i = 0; i < 9; ++i) {
        auto* rb = new QRadioButton(esigenze.at(i));
        rb->setObjectName(QStringLiteral("rbTIEsigenze_%1").arg(i));
        rb->setProperty("Tag", i);
        g->addWidget(rb, row++, 0, 1, 2);
        connect(rb, &QRadioButton::clicked, this, [this, i] { rbTIEsigenzeClick(i); });
        rbTIEsigenze[i] = rb;
    }
    AddLine(g, row++, QStringLiteral("edTI_AltraSoluzione"), QStringLiteral("TI_AltraSoluzione"),
            QStringLiteral("Altra soluzione"));

    // Installations.
    const QStringList captions{
        QStringLiteral("Scaldacqua e accumulatori di calore: (ev. osservazioni)"),
        QStringLiteral("Distribuzione di calore: (ev. osservazioni) "),
        QStringLiteral("Installazione di ventilazione: (ev. osservazioni)"),
        QStringLiteral("Installazione di raffreddamento e/o umidificazione: "),
        QStringLiteral("Riscaldamento fisso a resistenza elettrica:  "),
        QStringLiteral("Valori limite per il fabbisogno di elettricità:"),
        QStringLiteral("Riscaldamento all’aperto:"),
        QStringLiteral("Piscina all’aria aperta riscaldata:  se volume > 8 m3 indicare il vettore energetico"),
        QStringLiteral("Uso calore residuo: "),
        QStringLiteral("Conteggio individuale:"),
        QStringLiteral("Impianto per la produzione di elettricità alimentato con combustibile fossile:")};
    // This list runs parallel to the captions, indexed by section minus one. The empty key at
    // index 5 means section 6 gets no remark line, only its three numbers. The line's object name
    // is "ed" followed by the key.
    const QStringList textKeys{QStringLiteral("TI_E1text"), QStringLiteral("TI_E2Text"), QStringLiteral("TI_E3Text"),
                               QStringLiteral("TI_E4Text"), QStringLiteral("TI_E5Text"), QString(),
                               QStringLiteral("TI_E7Text"), QStringLiteral("TI_E8Text"), QStringLiteral("TI_E9Text"),
                               QStringLiteral("TI_E10Text"), QStringLiteral("TI_E11Text")};
    // A number field on its own row, with the decimals given.
    const auto number = [&](const char* name, const char* key, const QString& caption, int decimals) {
        return AddNumber(g, row++, QLatin1String(name), QLatin1String(key), caption, decimals, false);
    };
    // A field whose caption another section repeats: named by its section.
    const auto numberOf = [&](QWidget* section, const char* name, const char* key, const QString& caption) {
        TNumericEdit* field = number(name, key, caption, 1);
        SetTableFieldCaption(field, {section, FieldCaptionWidget(field)});
    };
    // For each section the order is: the check, then the remark line if the section has a key,
    // then the section's own fields. For example, section 3 gives the check, edTI_E3Text, the
    // outdoor air flow, the hours and the heat recovery line.
    for (int i = 1; i <= 11; ++i) {
        const QString box = QStringLiteral("cbTI_E%1Box").arg(i);
        QCheckBox* check = AddWrappedCheck(g, row++, box, QStringLiteral("TI_E%1Box").arg(i), captions.at(i - 1));
        const QString key = textKeys.at(i - 1);
        if (!key.isEmpty())
            SetFieldCaption(AddLine(g, row++, QStringLiteral("ed") + key, key, QString()), FieldCaptionWidget(check));
        switch (i) {
        case 3:
            number("enTI_E3Est", "TI_E3Est", QStringLiteral("Portata d'aria esterna [m³/h]"), 0);
            number("enTI_E3funz", "TI_E3funz", QStringLiteral("Ore di funzionamento [h]"), 1);
            AddLine(g, row++, QStringLiteral("edTI_E3Rec"), QStringLiteral("TI_E3Rec"),
                    QStringLiteral("Recupero di calore"));
            break;
        case 4:
            numberOf(FieldCaptionWidget(check), "enTI_E4Pot", "TI_E4Pot", QStringLiteral("Potenza [kW]"));
            break;
        case 5:
            number("enTI_E5Pot1", "TI_E5Pot1", QStringLiteral("Potenza 1 [kW]"), 1);
            number("enTI_E5Pot2", "TI_E5Pot2", QStringLiteral("Potenza 2 [kW]"), 1);
            break;
        case 6:
            number("enTI_E6SRE", "TI_E6SRE", QStringLiteral("SRE [m²]"), 1);
            number("enTI_E6Lim", "TI_E6Lim", QStringLiteral("Valore limite [MJ/m²]"), 1);
            number("enTI_E6Fabb", "TI_E6Fabb", QStringLiteral("Fabbisogno [MJ/m²]"), 1);
            break;
        case 10:
            AddWrappedCheck(g, row++, QStringLiteral("cbTI_E10Box2"), QStringLiteral("TI_E10Box2"),
                     QStringLiteral("Riscaldamento"));
            AddWrappedCheck(g, row++, QStringLiteral("cbTI_E10Box3"), QStringLiteral("TI_E10Box3"),
                     QStringLiteral("Acqua calda "));
            number("enTI_E10Num", "TI_E10Num", QStringLiteral("Numero"), 0);
            break;
        case 11:
            numberOf(FieldCaptionWidget(check), "enTI_E11Pot", "TI_E11Pot", QStringLiteral("Potenza [kW]"));
            break;
        default:
            break;
        }
    }

    // Proofs enclosed.
    AddWrappedCheck(g, row++, QStringLiteral("cbTI_ER3801"), QStringLiteral("TI_ER3801"), QStringLiteral("Verifica SIA 380/1"));
    AddWrappedCheck(g, row++, QStringLiteral("cbTI_ER3804"), QStringLiteral("TI_ER3804"), QStringLiteral("Verifica SIA 380/4 "));
    AddWrappedCheck(g, row++, QStringLiteral("cbTI_ERRin"), QStringLiteral("TI_ERRin"),
             QStringLiteral("Verifica delle esigenze accresciute a favore delle energie rinnovabili"));
    AddWrappedCheck(g, row++, QStringLiteral("cbTI_ERProv"), QStringLiteral("TI_ERProv"),
             QStringLiteral("Prova del bisogno di raffreddamento e/o umidificazione "));
    AddWrappedCheck(g, row++, QStringLiteral("cbTI_ERElec"), QStringLiteral("TI_ERElec"),
             QStringLiteral("Verifica potenza specifica necessaria per il riscaldamento elettrico "));
    AddLine(g, row++, QStringLiteral("edTI_Osservazioni"), QStringLiteral("TI_Osservazioni"),
            QStringLiteral("Osservazioni"));
    AddLine(g, row++, QStringLiteral("edTI_OsserAlleg"), QStringLiteral("TI_OsserAlleg"), QStringLiteral("Allegati"));
    g->setRowStretch(row, 1);
}

void TfmBuilding::BuildGFormularPage()
{
    ts__GFormular = new QWidget;
    ts__GFormular->setObjectName(QStringLiteral("ts__GFormular"));
    // Unlike the other two pages, the grid sits directly on the page, without a scroll area.
    auto* g = new QGridLayout(ts__GFormular);
    g->setColumnStretch(1, 1);
    int row = 0;
    // The key batCity is the one the building page's edBatCity uses. edBatCity must therefore
    // already have been built, because its caption widget is read here.
    edBatCity1 = AddLine(g, row++, QStringLiteral("edBatCity1"), QStringLiteral("batCity"), QStringLiteral("Comune"));
    // The same value as on the building's page, and named as there.
    SetFieldCaption(edBatCity1, FieldCaptionWidget(edBatCity));
    g->addWidget(new QLabel(QStringLiteral("Parc. n.")), row, 0);
    // Filled by RefreshReportLabels from the building's GetN_Permis. The label is not an editable
    // field.
    laN_Permis = new QLabel;
    laN_Permis->setObjectName(QStringLiteral("laN_Permis"));
    g->addWidget(laN_Permis, row++, 1);
    AddLine(g, row++, QStringLiteral("edBuildingNb"), QStringLiteral("BuildingNb"), QStringLiteral("Fabbr. n.:"));
    AddMemo(g, row++, QStringLiteral("meBuildingObservations"), QStringLiteral("BuildingObservations"),
            QStringLiteral("Osservazioni:"));
    AddMemo(g, row++, QStringLiteral("meBuildingExplanations"), QStringLiteral("BuildingExplanations"),
            QStringLiteral("Allegati / Spiegazioni:"));
    TNumericEdit* electric = AddNumber(g, row++, QStringLiteral("enElectricHeatingPourc"),
                                       QStringLiteral("ElectricHeatingPourc"),
                                       QStringLiteral("Quota di riscaldamento elettrico diretto di Qh [%]"), 1, false);
    // The share is bounded at 0 to 100 % with one decimal.
    MakePercent(electric, 100, 1);
    // Each tuple is copied, and the two fields differ only in name, key and caption.
    for (auto [name, key, caption] :
         {std::tuple{"enVentilationElectricNeeds", "VentilationElectricNeeds",
                     QStringLiteral("Fabbisogno di elettricità per il ricambio d'aria meccanico [MJ/m²]")},
          std::tuple{"enRenewableContribution", "RenewableContribution",
                     QStringLiteral("Contributo netto energie rinnovabili: (allegare il calcolo) [MJ/m²]")}}) {
        TNumericEdit* e = AddNumber(g, row++, QLatin1String(name), QLatin1String(key), caption, 1, false);
        e->SetValueRange(vrPositiveOrNull);
    }
    g->setRowStretch(row, 1);
}

// ---- Computed labels -------------------------------------------------------------------------

void TfmBuilding::RefreshReportLabels()
{
    // Nothing is shown when the element is not a building.
    auto* b = dynamic_cast<TElemBuilding*>(Element());
    if (!b)
        return;
    // Worked out again only when something it reads has changed.
    if (m_powerStamp != CalculationInputsStamp()) {
        m_powerStamp = CalculationInputsStamp();
        QString power;
        try {
            b->ResetResultsTree();
            // The power is divided by 1000 to show it in kW, as the captions of both labels say.
            power = ShortestText(RoundDigits(b->TotalHeatingPower() / 1000.0, 2));
        } catch (...) {
            // A project that cannot be computed yet (no station, no zone
            // data) shows no power rather than stopping the window.
        }
        // On failure the power text stays empty, so both labels are cleared rather than keeping an
        // older figure.
        laPuissanceHeat->setText(power);
        laPuissanceHeat2->setText(power);
    }
    // Unlike the power, these are worked out again on every call, without looking at the stamp.
    RefreshEfficiencyLimits();
    RefreshGlobalEfficiency();
    laN_Permis->setText(b->GetN_Permis());
}

void TfmBuilding::RefreshEfficiencyLimits()
{
    auto* b = dynamic_cast<TElemBuilding*>(Element());
    if (!b)
        return;
    const double pn = b->GetUNIPotUtile();
    // The limits come back as fractions and are shown as per cent, rounded to one digit.
    laUNIRend100->setText(ShortestText(RoundDigits(ItalianGlobalEfficiencyLimit(pn) * 100, 1)));
    laUNIRend30->setText(ShortestText(RoundDigits(ItalianGlobalEfficiencyLimitReduced(pn) * 100, 1)));
}

void TfmBuilding::RefreshGlobalEfficiency()
{
    auto* b = dynamic_cast<TElemBuilding*>(Element());
    if (!b)
        return;
    // The four efficiencies are read from the building, so a field's change shows here only once
    // it has reached the project.
    const double global = ItalianGlobalEfficiency(b->GetUNIRendProd(), b->GetUNIRendReg(), b->GetUNIRendDistr(),
                                                  b->GetUNIRendEmm());
    laUNIRendGlobal->setText(ShortestText(RoundDigits(global * 100, 1)));
}

// ---- Handlers --------------------------------------------------------------------------------

void TfmBuilding::rbTIEsigenzeClick(int tag)
{
    // Ignored while the form loads or has no element, so filling the controls never writes the
    // project.
    if (Loading() || !Element())
        return;
    // The tag, 0 to 8, is written to TI_Esigenze.
    SetPropertyValue(Variant(tag), false, true, true, Index(QStringLiteral("TI_Esigenze")));
}

// Creates the picker, keeps it in its global variable for the modal run,
// then frees it.
template <class TPicker> void TfmBuilding::Pick(TfmBuilding* form, TPicker*& instance, TNumericEdit* field)
{
    // The picker lives on this frame. Its member pointer is set for the modal run and reset
    // afterwards, so the pointer does not outlast the picker.
    TPicker picker(form);
    instance = &picker;
    form->RunPicker(picker, field);
    instance = nullptr;
}

void TfmBuilding::RunPicker(TfmEfficiencyPicker& picker, TNumericEdit* field)
{
    // The picker starts from the field's value, and whatever value it holds after the run is put
    // back into the field.
    picker.SetValue(field->Value());
    Runner()(picker);
    // The field's change handler writes the property when the value changed.
    field->SetValue(picker.Value());
}

// Each button pairs its picker's instance pointer with the efficiency field it fills.
void TfmBuilding::buProduzioneClick() { Pick(this, fmProduzione, enUNIRendProd); }

void TfmBuilding::buRegolazioneClick() { Pick(this, fmRegolazione, enUNIRendReg); }

void TfmBuilding::buDistribuzioneClick() { Pick(this, fmDistribuzione, enUNIRendDistr); }

void TfmBuilding::buEmissioneClick() { Pick(this, fmEmissione, enUNIRendEmm); }

// ---- Declared degree days ----------------------------------------------------------------

bool TfmBuilding::DeclaredDegreeDaysRefused(const QString& text) const
{
    // Blank or whitespace-only text means nothing was declared, which is always allowed.
    if (text.trimmed().isEmpty())
        return false;   // not entered
    // The check reads the field's parsed Value(), not the text passed in. The text only decides
    // whether anything was entered.
    return !ItalianDegreeDaysPossible(meUNIGradi->Value());
}

QString TfmBuilding::HeldDegreeDaysWord(const QString& held) const
{
    // The translation key comes with a fallback text. The held text and the maximum, with no
    // decimals, fill its two places.
    return window_texts::Tr("DeclaredDegreeDaysHeld",
                            QStringLiteral(u"%1\u00a0: le projet tient ce nombre de degrés-jours, qu'aucun lieu "
                                           u"d'Italie n'a (plus de 0 et au plus %2\u00a0K·d)\u00a0; corrigez-le ou "
                                           u"videz le champ."))
        .arg(held, FormatNumber(ItalianDegreeDaysMaximum, 0));
}

void TfmBuilding::ShowHeldDegreeDays()
{
    auto* b = dynamic_cast<TElemBuilding*>(Element());
    if (!b)
        return;
    // The loading scope keeps the field's own handlers from writing the project while it is
    // refilled here.
    LoadingScope loading(*this);
    m_gradiHeld = b->GetUNIGradi();
    const QString held = m_gradiHeld.trimmed();
    bool ok = false;
    const double days = held.toDouble(&ok);   // the file writes "." as its separator
    // Both messages are cleared first, so a reload drops an old refusal. meUNIGradiEditingFinished
    // sets the refusal again after this call when it needs to.
    m_gradiHeldWrong.clear();
    m_gradiRefusedTyped.clear();
    // Three cases. Nothing held shows an empty field. A possible figure is shown as a value.
    // Anything else, such as text that does not parse or a number that ItalianDegreeDaysPossible
    // rejects, is shown as stored with the reason. A number that parses is shown in the field's
    // format, and other text is shown raw.
    if (held.isEmpty()) {
        meUNIGradi->SetValue(0);   // unmarks
        meUNIGradi->setText(QString());
    } else if (ok && ItalianDegreeDaysPossible(days)) {
        meUNIGradi->SetValue(days);
    } else {
        // What the project holds, as it holds it, and why it cannot be right.
        m_gradiHeldWrong = held;
        meUNIGradi->ShowStoredText(ok ? meUNIGradi->Format().FormatValue(true, days) : held, HeldDegreeDaysWord(held));
    }
    // The text now shown is remembered, so leaving the field without changing it does nothing.
    m_gradiAccepted = meUNIGradi->text();
    ShowDegreeDaysLine();
}

void TfmBuilding::ShowDeclaredDegreeDaysRefusal(const QString& typed)
{
    m_gradiRefusedTyped = typed.trimmed();
    // An empty field clears the held-value message, because the empty value is about to replace
    // the one held.
    if (typed.isEmpty())
        m_gradiHeldWrong.clear();   // a value on its way to the project
    ShowDegreeDaysLine();
}

void TfmBuilding::ShowDegreeDaysLine()
{
    // Both widgets are built by BuildLegge10Page, so calls before that return here.
    if (!laUNIGradiRefused || !meUNIGradi)
        return;
    QString word;
    // A refusal of what was just typed takes precedence over the message about the held value.
    // When neither applies, the line is emptied and hidden.
    if (!m_gradiRefusedTyped.isEmpty())
        word = window_texts::Tr("DeclaredDegreeDaysRefused",
                                QStringLiteral(u"%1\u00a0K·d refusé\u00a0: aucun lieu d'Italie n'a ce nombre de "
                                               u"degrés-jours (plus de 0 et au plus %2\u00a0K·d). La valeur d'avant "
                                               u"est gardée."))
                   .arg(m_gradiRefusedTyped, FormatNumber(ItalianDegreeDaysMaximum, 0));
    else if (!m_gradiHeldWrong.isEmpty())
        word = HeldDegreeDaysWord(m_gradiHeldWrong);
    laUNIGradiRefused->setText(word);
    laUNIGradiRefused->setVisible(!word.isEmpty());
    // The field still showing the value held that cannot be right says why.
    if (!m_gradiHeldWrong.isEmpty() && meUNIGradi->ShowsValueOutside())
        meUNIGradi->setToolTip(HeldDegreeDaysWord(m_gradiHeldWrong));
}

void TfmBuilding::KeepHeldDegreeDays(const QString& typed)
{
    // A figure that cannot be right is never written: the project keeps, or
    // gets back from a figure on the way, the value it held before.
    auto* b = dynamic_cast<TElemBuilding*>(Element());
    // The held value is written back only when the project's value has moved away from it.
    if (b && b->GetUNIGradi() != m_gradiHeld)
        SetPropertyValue(Variant(m_gradiHeld), false, true, true, Index(QStringLiteral("UNIGradi")));
    ShowDeclaredDegreeDaysRefusal(typed);
}

void TfmBuilding::meUNIGradiEditingFinished()
{
    // Passing through the field changes nothing.
    if (Loading() || !Element() || meUNIGradi->text() == m_gradiAccepted)
        return;
    const QString typed = meUNIGradi->text();
    // An accepted figure, including an empty field, is shown again as the project now holds it.
    if (!DeclaredDegreeDaysRefused(typed)) {
        ShowHeldDegreeDays();
        return;
    }
    // The figure typed is refused: the field shows again the value the
    // project still holds.
    QApplication::beep();
    // This order is needed because ShowHeldDegreeDays clears the refused text. Calling it first
    // restores the field from the project, and the refusal is then set and shown under it.
    ShowHeldDegreeDays();
    ShowDeclaredDegreeDaysRefusal(typed);
}
