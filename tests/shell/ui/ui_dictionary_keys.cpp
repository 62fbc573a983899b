// Every text the program asks the dictionary for has its French, German,
// English and Italian text in data/dico.kbm: every window class is opened and
// translated over the sample house grown with one element of every kind, the
// project is checked under every calculation type, and the keys of the
// translation calls and check texts written in the sources are added. A key
// met without entry, or an entry with an empty text, fails the test.
#include "../../reports/report_fixture.h"

#include "editors/ufmDistribuzione.h"
#include "editors/ufmEditMaterials.h"
#include "editors/ufmElement.h"
#include "editors/ufmEmissione.h"
#include "editors/ufmGlazings.h"
#include "editors/ufmMatComposite.h"
#include "editors/ufmMaterials.h"
#include "editors/ufmMaterialSearch.h"
#include "editors/ufmMaterialsResult.h"
#include "editors/ufmMeteos.h"
#include "editors/ufmProduzione.h"
#include "editors/ufmRegolazione.h"
#include "editors/ufmRoseVent.h"
#include "editors/ufmSearchGlazing.h"
#include "editors/ufmTrash.h"
#include "libraries/uGlazings.h"
#include "libraries/uMaterials.h"
#include "libraries/uMeteos.h"
#include "reports/ui/ufmHouseGraphic.h"
#include "reports/ui/ufmIncertProgress.h"
#include "reports/ui/ufmIncertitude.h"
#include "reports/ui/ufmMonthsGraphics.h"
#include "reports/ui/ufmRecapitulation.h"
#include "sbem/udmReportSBEM.h"
#include "sbem/uSBEMRun.h"
#include "sbem/ui/ufmSBEMExec.h"
#include "shell/uDicoEditor.h"
#include "shell/ui/ufmAbout.h"
#include "shell/ui/ufmBatchCalc.h"
#include "shell/ui/ufmBigMessage.h"
#include "shell/ui/ufmContact.h"
#include "shell/ui/ufmElementTree.h"
#include "shell/ui/ufmHelp.h"
#include "shell/ui/ufmMain.h"
#include "shell/ui/ufmTransEditText.h"
#include "shell/ui/ufmTranslate.h"
#include "model/ui/uGuiTranslater.h"
#include "uModels.h"
#include "uNormTables.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <memory>

namespace {

// ---- Keys written in the sources -------------------------------------------------

// The argument texts of a call that starts at text[open] == '(' (nested
// brackets and string literals kept whole); empty when the call never closes.
QStringList CallArguments(const QString& text, qsizetype open)
{
    QStringList args;
    QString current;
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            const qsizetype start = i++;
            while (i < text.size() && text.at(i) != u'"')
                i += text.at(i) == u'\\' ? 2 : 1;
            current += text.mid(start, i - start + 1);
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{') {
            if (++depth > 1)
                current += c;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                args << current.trimmed();
                return args;
            }
            current += c;
        } else if (c == u',' && depth == 1) {
            args << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    return {};
}

// A key written as a literal argument: "Key", QStringLiteral("Key"),
// QLatin1String("Key").
QString LiteralKey(const QString& argument)
{
    static const QRegularExpression literal(
        QStringLiteral(R"re(^(?:QStringLiteral|QLatin1String|QString::fromLatin1)?\s*\(?\s*"([A-Za-z_][A-Za-z0-9_]*)"\s*\)?$)re"));
    const QRegularExpressionMatch m = literal.match(argument);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString WithoutComments(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype start = i++;
            while (i < text.size() && text.at(i) != c)
                i += text.at(i) == u'\\' ? 2 : 1;
            out += text.mid(start, i - start + 1);
        } else if (text.mid(i, 2) == QLatin1String("//")) {
            const qsizetype end = text.indexOf(u'\n', i);
            i = (end < 0 ? text.size() : end) - 1;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The text of a literal argument ("...", u"...", QStringLiteral(u"...")),
// empty when the argument is no literal.
QString LiteralText(const QString& argument)
{
    static const QRegularExpression literal(
        QStringLiteral(R"re(^(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1)?\s*\(?\s*u?8?"((?:[^"\\]|\\.)*)"\s*\)?$)re"));
    const QRegularExpressionMatch m = literal.match(argument);
    return m.hasMatch() ? m.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\"")) : QString();
}

struct TSourceKey {
    QString French;   // the French text written beside the key, if any
    QString File;
};

// Dictionary keys of the translation calls and check texts whose key is a
// literal: texts built in code are looked up under "manual_" + key, check
// texts under "manual_staErr" + key, TranslateKey under the key itself
// (Tr, tr, ResultText and check are the local helpers of the windows and of
// the heated zone's checks).
std::map<QString, TSourceKey> SourceKeys()
{
    std::map<QString, TSourceKey> keys;
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(Translate|TranslateText|Tr|tr|ResultText|TranslateKey|CheckMessage|CheckMessageFmt|check)\s*\()re"));
    QDirIterator files(testsupport::SourcePath(QStringLiteral("src")), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = WithoutComments(QString::fromUtf8(file.readAll()));
        for (auto it = call.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(1);
            const QStringList args = CallArguments(text, m.capturedEnd() - 1);
            QString key;
            qsizetype at = 0;
            for (; at < args.size(); ++at)
                if (!(key = LiteralKey(args[at])).isEmpty())
                    break;
            // Declarations and calls with a computed key name none.
            if (key.isEmpty() || args.size() < 2)
                continue;
            const QString prefix = name == QLatin1String("TranslateKey") ? QString()
                : name.startsWith(QLatin1String("CheckMessage")) || name == QLatin1String("check")
                ? QStringLiteral("manual_staErr")
                                                                        : QStringLiteral("manual_");
            const QString french = at + 1 < args.size() ? LiteralText(args[at + 1]) : QString();
            keys.emplace(prefix + key, TSourceKey{french.isEmpty() ? key : french, QFileInfo(path).fileName()});
        }
    }
    return keys;
}

// ---- The program's windows -------------------------------------------------------

class DictionaryKeysTest : public SampleHouseTest {
protected:
    void LayFiles() override
    {
        const QString dico = File(QStringLiteral("dico.kbm"));
        QFile::remove(dico);
        ASSERT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("data/dico.kbm")), dico));
        const QDir help(testsupport::SourcePath(QStringLiteral("data/help")));
        ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("help"))));
        for (const QString& name : help.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(help.filePath(name), File(QStringLiteral("help/") + name)));
    }

    void SetUp() override
    {
        SampleHouseTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallProgramWindows(Module());
        main = std::make_unique<TfmMain>(Module());
        Module().SetPort(&port);
    }
    void TearDown() override
    {
        if (building)
            building->CloseEditors();
        Module().Models().CloseEditors();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && !w->parentWidget())
                w->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        SampleHouseTest::TearDown();
    }

    void Translate(QWidget* window)
    {
        TGuiTranslater(Module().Translator()).TranslateForm(window);
    }

    // One element of every kind: the zones and systems under the building,
    // the envelope under the heated zone, the items in a wall.
    void GrowEveryKind()
    {
        TCoreServices& core = Module();
        auto make = [&](TElementType kind, TElement* parent) {
            const TElementClass* cls = core.KindClass(kind);
            return cls ? TElement::Create(*cls, parent, QString::fromLatin1(cls->Name)) : nullptr;
        };
        for (TElementType kind : {eltElemZoneHeated, eltElemZoneRoof, eltElemZoneSerre, eltElemZoneNotHeated,
                                  eltElemZoneDblSkin, eltElemZoneBassment, eltElemSolarCaptor, eltElemSolarStock,
                                  eltElemSysHotWater, eltElemSysHVAC, eltElemSysPhotoV, eltElemSysWind,
                                  eltElemSysCHP})
            make(kind, building);
        TElement* wall = nullptr;
        for (TElementType kind : {eltElemEnvRoof, eltElemEnvWalls, eltElemEnvFloor}) {
            TElement* e = make(kind, zone);
            if (kind == eltElemEnvWalls)
                wall = e;
        }
        ASSERT_NE(wall, nullptr);
        for (TElementType kind : {eltElemItemWindow, eltElemItemPartSurf, eltElemItemStoreBox,
                                  eltElemItemIsolatedWall, eltElemItemWinColl, eltElemItemDoor,
                                  eltElemItemThermLin, eltElemItemThermPt})
            make(kind, wall);
    }

    static void Collect(TElement* e, QList<TElement*>& list)
    {
        list << e;
        for (int i = 0; i < e->ChildCount(); ++i)
            Collect(e->Child(i), list);
    }

    // Entries with an empty text in one of the languages; the entries that
    // the translator added for keys met without entry have only French.
    QStringList Incomplete() const
    {
        TMemTable& dico = dm->Dictionary();
        auto text = [&](int row, const QString& field) { return dico.asText(row, dico.fieldIndex(field)); };
        QStringList found;
        for (int row = 0; row < dico.rowCount(); ++row) {
            QStringList empty;
            for (int language = 0; language < 4; ++language)
                if (text(row, QStringLiteral("txt") + QString::number(language)).trimmed().isEmpty())
                    empty << dm->Translator().LanguageCode(language);
            if (!empty.isEmpty())
                found << text(row, QStringLiteral("ident")) + QStringLiteral(" (no ") + empty.join(u',')
                              + QStringLiteral("; French: ") + text(row, QStringLiteral("txt0"))
                              + QStringLiteral("; met in ") + text(row, QStringLiteral("CreateInfo")) + u')';
        }
        return found;
    }

    std::unique_ptr<TfmMain> main;
};

TEST_F(DictionaryKeysTest, EveryKeyOfTheProgramHasItsFourTexts)
{
    TdmHelvora& dm = Module();
    ASSERT_NO_FATAL_FAILURE(GrowEveryKind());
    QList<TElement*> elements;
    Collect(building, elements);

    // Editors of every kind, under a justification and under the SBEM type.
    for (int calcType : {0, 6}) {
        building->SetNormForCalculus(calcType, false, false, false);
        for (TElement* e : elements) {
            e->OpenEditor();
            if (QWidget* editor = dynamic_cast<QWidget*>(e->Editor()))
                Translate(editor);
        }
        building->CloseEditors();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Check texts under every calculation type, for the sample and for
    // elements left empty.
    for (int calcType = 0; calcType < NormTypeCount; ++calcType) {
        QStringList errors;
        building->CheckTree(calcType, &errors);
    }
    building->SetNormForCalculus(0, false, false, false);

    // The shell's windows, the libraries, the result windows.
    Translate(main.get());
    dm.Translator().TranslateDataModule(&dm);
    // The SBEM run and report outlive the run window that refers to them.
    TdmReportSBEM sbem;
    TSBEMRun run;
    std::vector<std::unique_ptr<QWidget>> windows;
    auto add = [&](QWidget* w) {
        windows.emplace_back(w);
        Translate(w);
    };
    add(new TfmAbout);
    add(new TfmBigMessage);
    add(new TfmContact);
    add(new TfmBatchCalc(dm));
    add(new TfmObjectInspector(dm));
    add(new TfmHelp(dm));
    add(new TfmTranslate(dm.Dictionary(), &dm.Translator()));
    TDicoEntry entry;
    add(new TfmTransEditText(entry, &dm.Translator()));
    add(new TfmGlazings(dm.Glazings()));
    add(new TfmSearchGlazing);
    add(new TfmMaterials(dm.Materials()));
    add(new TfmMatComposite(dm.Materials()));
    add(new TfmMaterialSearch(&dm.Materials()));
    add(new TfmMaterialsResult);
    add(new TfmEditMaterials);
    add(new TfmMeteos(dm.Meteos()));
    add(new TfmTrash);
    add(new TfmRoseVent);
    add(new TfmDistribuzione);
    add(new TfmEmissione);
    add(new TfmProduzione);
    add(new TfmRegolazione);
    add(new TfmIncertProgress);
    add(new TfmRecapitulation(building));
    auto* house = new TfmHouseGraphic(dm, *building);
    house->LoadZoneBalances();
    add(house);
    auto* months = new TfmMonthsGraphics(dm, *building);
    months->LoadMonths();
    add(months);
    add(new TfmIncertitude(dm, *building));
    add(new TfmSBEMExec(run, sbem));

    // Every open window once more in each language, as the language menu
    // does it.
    for (int language : {1, 2, 3, 0}) {
        dm.Translator().SetLanguage(language);
        dm.Translator().TranslateAll();
    }

    // Keys of the sources: each is asked for with its French text.
    for (const auto& [key, source] : SourceKeys()) {
        QString text;
        bool isRTF = false;
        dm.Translator().TranslateKey(key, source.French, text, isRTF, source.File);
    }

    const QStringList incomplete = Incomplete();
    EXPECT_TRUE(incomplete.isEmpty()) << incomplete.size() << " keys:\n"
                                      << incomplete.join(u'\n').toStdString();
}

// The English written beside a key of the import and engine logs (texts a
// reader builds with the engine's English as its default) is the English of
// the dictionary: no space before a colon, “…” round a name. A log read
// without the dictionary reads as the English one does.
TEST_F(DictionaryKeysTest, TheLogsEnglishInTheSourcesIsTheDictionarysEnglish)
{
    static const QRegularExpression call(QStringLiteral(R"re(\b(LogText|Text|RunText)\s*\()re"));
    static const QRegularExpression literals(QStringLiteral(R"re(^(?:u8?\s*)?"(?:[^"\\]|\\.)*"(?:\s*"(?:[^"\\]|\\.)*")*$)re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    const TMemTable& dico = dm->Dictionary();
    const int ident = dico.fieldIndex(QStringLiteral("ident"));
    const int english = dico.fieldIndex(QStringLiteral("txt2"));
    ASSERT_GE(english, 0);
    QStringList differ;
    int compared = 0;
    QDirIterator files(testsupport::SourcePath(QStringLiteral("src")), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = WithoutComments(QString::fromUtf8(file.readAll()));
        for (auto it = call.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QStringList args = CallArguments(text, m.capturedEnd() - 1);
            const QString key = args.isEmpty() ? QString() : LiteralKey(args.first());
            if (key.isEmpty() || args.size() < 2 || !literals.match(args.at(1)).hasMatch())
                continue;
            QString written;
            for (auto p = piece.globalMatch(args.at(1)); p.hasNext();)
                written += p.next().captured(1);
            written.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            QString row;
            for (int r = 0; r < dico.rowCount() && row.isEmpty(); ++r)
                if (dico.asText(r, ident) == QStringLiteral("manual_") + key)
                    row = dico.asText(r, english);
            ++compared;
            if (written != row)
                differ << QFileInfo(file.fileName()).fileName() + u' ' + key + QStringLiteral(": ") + written
                              + QStringLiteral(" | ") + row;
        }
    }
    EXPECT_GT(compared, 50);
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " texts\n" << differ.join(u'\n').toStdString();
}

} // namespace

namespace {

// The language menu turns the menus, the open editors, the result windows
// with their charts and the messages into the chosen language at once, and
// back.
TEST_F(DictionaryKeysTest, TheLanguageMenuTranslatesMenusOpenWindowsChartsAndMessages)
{
    TdmHelvora& dm = Module();
    zone->OpenEditor();
    auto* editor = dynamic_cast<QWidget*>(zone->Editor());
    ASSERT_NE(editor, nullptr);
    TfmMonthsGraphics months(dm, *building);
    months.LoadMonths();
    TfmHouseGraphic house(dm, *building);
    house.LoadZoneBalances();
    // The uncertainty chart is drawn in French; its axes follow the menu.
    TfmIncertitude uncertainty(dm, *building);
    uncertainty.Analysis().SetSeed(7);
    ASSERT_TRUE(uncertainty.RunAnalysis());
    auto axisTitle = [&](Qt::Orientation o) { return uncertainty.Chart()->axes(o).value(0)->titleText(); };

    auto people = [&] { return editor->findChild<QLabel*>(QStringLiteral("la__People"))->text(); };
    auto series = [&] {
        QStringList labels;
        for (QAbstractSeries* s : months.Chart()->series())
            for (QBarSet* set : static_cast<QAbstractBarSeries*>(s)->barSets())
                labels << set->label();
        return labels;
    };
    auto firstRow = [&] {
        return house.findChild<QTableWidget*>(QStringLiteral("grHeated"))->verticalHeaderItem(0)->text();
    };
    const struct {
        int language;
        const char* menu;
        const char* people;
        const char* heating;
        const char* monthsTitle;
        const char* roof;
        const char* warning;
        const char* demandAxis;
        const char* shareAxis;   // on two lines
    } cases[] = {
        {2, "&File", "Number of people [-]", "Final energy for heating", "Monthly energy balance", "Losses through the roof", "Warning",
         "Heating demand [MJ/m²]", "Share of the runs<br>(cumulative: curve)"},
        {1, "&Datei", "Anzahl Personen [-]", "Endenergie Heizung", "Monatliche Energiebilanz", "Verluste über das Dach", "Achtung",
         "Heizwärmebedarf [MJ/m²]", "Anteil der Berechnungen<br>(kumuliert: Kurve)"},
        {3, "&File", "Numero di persone [-]", "Energia finale riscaldamento", "Bilancio energetico mensile",
         "Perdite attraverso il tetto", "Attenzione", "Fabbisogno di calore per il riscaldamento [MJ/m²]",
         "Quota dei calcoli<br>(cumulata: curva)"},
        {0, "&Fichier", "Nombre de personnes [-]", "Energie finale chauffage", "Bilan Energétique Mensuel", "Pertes par le toit",
         "Attention", "Besoins de chaleur pour le chauffage [MJ/m²]", "Part des calculs<br>(cumulée\u00a0: courbe)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        main->meOptionsLang[static_cast<size_t>(c.language)]->trigger();
        EXPECT_EQ(dm.Translator().Language(), c.language);
        EXPECT_EQ(main->menuBar()->actions().at(0)->text(), QString::fromUtf8(c.menu));
        EXPECT_EQ(people(), QString::fromUtf8(c.people));
        EXPECT_TRUE(series().contains(QString::fromUtf8(c.heating))) << series().join(u',').toStdString();
        EXPECT_TRUE(months.windowTitle().startsWith(QString::fromUtf8(c.monthsTitle)))
            << months.windowTitle().toStdString();
        EXPECT_EQ(firstRow(), QString::fromUtf8(c.roof));
        EXPECT_EQ(dm.Translate(QStringLiteral("warning"), QStringLiteral("Attention")), QString::fromUtf8(c.warning));
        EXPECT_EQ(axisTitle(Qt::Horizontal), QString::fromUtf8(c.demandAxis));
        EXPECT_EQ(axisTitle(Qt::Vertical), QString::fromUtf8(c.shareAxis));
    }
}

} // namespace

namespace {

// "? > Index" opens the user guide of the current language in a window of the
// program; a change of language shows the guide of the new one.
TEST_F(DictionaryKeysTest, HelpIndexOpensTheGuideOfTheCurrentLanguage)
{
    main->me__HelpIndex->trigger();
    auto* help = QApplication::activeWindow() ? qobject_cast<TfmHelp*>(QApplication::activeWindow()) : nullptr;
    if (!help)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<TfmHelp*>(w); h && h->isVisible())
                help = h;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Aide"));
    EXPECT_TRUE(help->tbHelp->toPlainText().contains(QStringLiteral("guide de l'utilisateur")));
    main->meOptionsLang[1]->trigger();
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Hilfe"));
    EXPECT_TRUE(help->tbHelp->toPlainText().contains(QStringLiteral("Benutzerhandbuch")));
    help->close();
}

} // namespace

namespace {

// An open glazing library follows the language menu: its column titles and
// the glazing names of its rows, the current glazing kept.
TEST_F(DictionaryKeysTest, TheGlazingLibraryColumnsAndNamesFollowTheLanguage)
{
    TdmHelvora& dm = Module();
    TfmGlazings glazings(dm.Glazings());
    glazings.show();
    ASSERT_GT(glazings.grGlazings->rowCount(), 1);
    glazings.grGlazings->setCurrentCell(1, TfmGlazings::colName);
    TGlazing* current = glazings.SelectedGlazing();
    ASSERT_NE(current, nullptr);
    const auto title = [&](int column) { return glazings.grGlazings->horizontalHeaderItem(column)->text(); };
    const auto currentName = [&] {
        return glazings.grGlazings->item(glazings.grGlazings->currentRow(), TfmGlazings::colName)->text();
    };
    const struct {
        int language;
        const char* supplier;
        const char* name;
        const char* insulation;
    } cases[] = {{2, "Manufacturer", "Name", "Transl. ins."},
                 {1, "Hersteller", "Name", "Transl. WD"},
                 {0, "Producteur", "Nom", "Isol. trans."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        dm.Translator().TranslateAll();
        EXPECT_EQ(title(TfmGlazings::colSupplier), QString::fromUtf8(c.supplier));
        EXPECT_EQ(title(TfmGlazings::colName), QString::fromUtf8(c.name));
        EXPECT_EQ(title(TfmGlazings::colTGLZ2), QString::fromUtf8(c.insulation));
        EXPECT_EQ(glazings.SelectedGlazing(), current);
        EXPECT_EQ(currentName(), current->GetName(c.language));
    }
}

// The same for an open material library: field names, column titles, group
// names and material names.
TEST_F(DictionaryKeysTest, TheMaterialLibraryFollowsTheLanguage)
{
    TdmHelvora& dm = Module();
    TfmMaterials materials(dm.Materials());
    materials.show();
    ASSERT_GT(materials.grMaterials->rowCount(), 1);
    materials.grMaterials->setCurrentCell(1, 0);
    TMaterial* current = materials.SelectedMaterial();
    ASSERT_NE(current, nullptr);
    const auto* density = materials.findChild<QLabel*>(QStringLiteral("laDensity"));
    ASSERT_NE(density, nullptr);
    const struct {
        int language;
        const char* title;
        const char* density;
    } cases[] = {{2, "Material", "Density [kg/m³]"}, {0, "Matériau", "Masse volumique [kg/m³]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        dm.Translator().TranslateAll();
        EXPECT_EQ(materials.grMaterials->horizontalHeaderItem(0)->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(density->text(), QString::fromUtf8(c.density));
        EXPECT_EQ(materials.SelectedMaterial(), current);
        // Still in the order of the names of the language.
        for (int r = 1; r < materials.grMaterials->rowCount(); ++r)
            ASSERT_LE(QString::compare(materials.grMaterials->item(r - 1, 0)->text(),
                                       materials.grMaterials->item(r, 0)->text(), Qt::CaseInsensitive),
                      0)
                << r;
        EXPECT_EQ(materials.grMaterials->item(materials.grMaterials->currentRow(), 0)->text(),
                  current->GetName(c.language));
    }
}

}  // namespace
