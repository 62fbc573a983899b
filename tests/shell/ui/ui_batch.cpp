// The batch runner window as a person uses it: its list from "batchtest.txt",
// the state image and result of each project, the log, the buttons during a
// run, the stop after the current project and the closing refused meanwhile.
#include "../ShellFixture.h"

#include "reports/udmReport3SIA380.h"
#include "shell/ui/ufmBatchCalc.h"
#include "uElemBuilding.h"
#include "model/ui/uGuiTranslater.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTreeWidget>

namespace {

class BatchWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        LayFiles();
        testsupport::CopySampleLibraries(dir.path());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bld")));
        ASSERT_EQ(Module().LoadLibraries(), QStringList());
    }

    // Further files beside the program before the data module loads them.
    virtual void LayFiles() {}

    QString CopyMaison(const QString& relative)
    {
        const QString target = File(relative);
        QDir().mkpath(QFileInfo(target).path());
        EXPECT_TRUE(QFile::copy(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")), target));
        return target;
    }

    void WriteList(const QByteArray& text)
    {
        ASSERT_TRUE(testsupport::WriteBytes(TBatchCalc::ListFileName(), text));
    }

    template <typename T>
    static T* Find(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // The log as the window shows it, its no-break spaces kept (a plain text
    // copy makes them plain spaces).
    static QString LogShown(QWidget* w)
    {
        return Find<QPlainTextEdit>(w, "meInfo")->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
    }

    // Go, Stop and Close as they are shown.
    static QString Buttons(QWidget* w)
    {
        QString s;
        for (const char* name : {"bbGo", "bbStop", "bbClose"})
            if (!Find<QPushButton>(w, name)->isHidden())
                s += QString::fromLatin1(name) + QLatin1Char(' ');
        return s.trimmed();
    }
};

// The window with the program's own dictionary.
class BatchWindowLanguageTest : public BatchWindowTest {
protected:
    void LayFiles() override { UseRealDictionary(); }
};

} // namespace

TEST_F(BatchWindowTest, MissingListGivesAnEmptyListAndAFinishedLog)
{
    TfmBatchCalc* window = ShowBatchCalc(Module());
    ASSERT_NE(window, nullptr);
    auto* list = Find<QTreeWidget>(window, "lvFiles");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calcul par lots"));
    // Shown modally: the main window's commands wait for the runner.
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(Buttons(window), QStringLiteral("bbGo bbClose"));
    EXPECT_EQ(list->columnWidth(TfmBatchCalc::colResult), 0);
    EXPECT_TRUE(list->isColumnHidden(TfmBatchCalc::colNormValue));

    // The window says where the list is expected and how it is written.
    const QString listFile = QDir::toNativeSeparators(TBatchCalc::ListFileName());
    auto* where = Find<QLabel>(window, "laListFile");
    EXPECT_TRUE(where->isVisible());
    EXPECT_TRUE(where->text().startsWith(QStringLiteral(u"Pas de liste de projets\u00a0: le fichier ") + listFile
                                         + QStringLiteral(" n'existe pas."))) << where->text().toStdString();

    Find<QPushButton>(window, "bbGo")->click();
    EXPECT_EQ(LogShown(window),
              QStringLiteral(u"Pas de liste de projets\u00a0: le fichier ") + listFile
                  + QStringLiteral(" n'existe pas.\nRien n'a été calculé.\nCalcul par lots terminé."));
    EXPECT_GE(list->columnWidth(TfmBatchCalc::colResult), 150);
    EXPECT_EQ(Buttons(window), QStringLiteral("bbGo bbClose"));
    window->close();
}

// A type for a bare name below "bld", the project's own type for a full path,
// and a project that cannot be opened: each row shows its state and result,
// the failure does not end the run.
TEST_F(BatchWindowTest, RowsShowTypeStateAndResult)
{
    CopyMaison(QStringLiteral("bld/Maison.bld"));
    const QString villa = CopyMaison(QStringLiteral("elsewhere/Villa.bld"));
    WriteList("1;Maison.bld\r\n2;missing.bld\r\n;" + villa.toUtf8() + "\r\n");
    TfmBatchCalc window(Module());
    ASSERT_TRUE(window.FormCreate());
    window.LoadList();
    auto* list = Find<QTreeWidget>(&window, "lvFiles");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const QTreeWidgetItem* maison = list->topLevelItem(0);
    EXPECT_EQ(maison->text(TfmBatchCalc::colFileName), TBatchCalc::FullFileName(QStringLiteral("Maison.bld")));
    EXPECT_EQ(maison->text(TfmBatchCalc::colNorm), QStringLiteral("SIA 380/1 (CH et LU) Justificatif"));
    EXPECT_EQ(maison->text(TfmBatchCalc::colNormValue), QStringLiteral("1"));
    EXPECT_EQ(list->topLevelItem(2)->text(TfmBatchCalc::colFileName), villa);
    EXPECT_EQ(list->topLevelItem(2)->text(TfmBatchCalc::colNorm), QStringLiteral("Type de calcul du projet"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window.ImageIndex(i), 0);

    QStringList running;
    window.Batch().SetCalculateFunction([&](TdmHelvora& dm) {
        running << QString::number(window.ImageIndex(list->indexOfTopLevelItem(list->currentItem())))
                       + QLatin1Char(' ') + dm.ProjectFileName();
        return QString();
    });
    Find<QPushButton>(&window, "bbGo")->click();

    EXPECT_EQ(running, (QStringList{QStringLiteral("1 ") + maison->text(0), QStringLiteral("1 ") + villa}));
    EXPECT_EQ(window.ImageIndex(0), 2);
    EXPECT_EQ(window.ImageIndex(1), 3);
    EXPECT_EQ(window.ImageIndex(2), 2);
    EXPECT_EQ(maison->text(TfmBatchCalc::colResult), QStringLiteral("terminé"));
    EXPECT_TRUE(list->topLevelItem(1)->text(TfmBatchCalc::colResult).startsWith(QStringLiteral(u"Erreur\u00a0: ")));
    const QString log = LogShown(&window);
    EXPECT_TRUE(log.startsWith(QStringLiteral("Ouverture de ") + maison->text(0))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Type de calcul changé en SIA 380/1 (CH et LU) Justificatif")));
    EXPECT_TRUE(log.contains(QStringLiteral("Type de calcul du projet gardé\u00a0: SIA 380/1 (CH et LU) Comparaison")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("2 projets calculés sur 3, 1 en échec\nCalcul par lots terminé.")))
        << log.toStdString();
    EXPECT_EQ(Find<QLabel>(&window, "laListFile")->text(),
              QStringLiteral(u"Liste de projets\u00a0: ") + QDir::toNativeSeparators(TBatchCalc::ListFileName()));
    EXPECT_EQ(Module().ProjectBuilding(), nullptr);
}

// The norm column names the calculation of each row in the user's language:
// the type the list gives, or the project's own, named once the run has
// opened the project; the column shows each name whole.
TEST_F(BatchWindowLanguageTest, TheNormColumnNamesTheCalculationInTheLanguage)
{
    const QString maison = CopyMaison(QStringLiteral("elsewhere/Maison.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(TBatchCalc::ListFileName(),
                                        "5;" + maison.toUtf8() + "\r\n;" + maison.toUtf8() + "\r\n"));
    const struct {
        int language;
        const char *italian, *own, *ownRun;
    } cases[] = {{1, "DLgs 192 (Italien) Vergleich", "Berechnungsart des Projekts", "SIA 380/1 (CH und LU) Vergleich"},
                 {0, "DLgs 192 (Italie) Comparaison", "Type de calcul du projet", "SIA 380/1 (CH et LU) Comparaison"},
                 {3, "DLgs 192 (Italia) Confronto", "Tipo di calcolo del progetto", "SIA 380/1 (CH e LU) Confronto"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Module().Translator().SetLanguage(c.language);
        TfmBatchCalc window(Module());
        window.show();
        window.LoadList();
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvFiles"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(TfmBatchCalc::colNorm), QString::fromUtf8(c.italian));
        EXPECT_EQ(list->topLevelItem(1)->text(TfmBatchCalc::colNorm), QString::fromUtf8(c.own));
        window.Batch().SetCalculateFunction([](TdmHelvora&) { return QString(); });
        window.bbGoClick();
        EXPECT_EQ(list->topLevelItem(0)->text(TfmBatchCalc::colNorm), QString::fromUtf8(c.italian));
        EXPECT_EQ(list->topLevelItem(1)->text(TfmBatchCalc::colNorm), QString::fromUtf8(c.ownRun));
        const QFontMetrics metrics(list->font());
        for (int row = 0; row < 2; ++row)
            EXPECT_GE(list->columnWidth(TfmBatchCalc::colNorm),
                      metrics.horizontalAdvance(list->topLevelItem(row)->text(TfmBatchCalc::colNorm)))
                << row;
    }
}

// The log and the result column speak the user's language and name each
// calculation as the norm column does; a switch of language while the window
// is open turns them too. A refusal is the calculation's own text.
TEST_F(BatchWindowLanguageTest, TheLogAndTheResultsSpeakTheLanguage)
{
    const QString maison = CopyMaison(QStringLiteral("elsewhere/Maison.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(TBatchCalc::ListFileName(),
                                        "5;" + maison.toUtf8() + "\r\n;" + maison.toUtf8() + "\r\n"));
    const struct {
        int language;
        const char *done, *changed, *kept, *calculating, *finished;
    } cases[] = {
        {3, "completato", "Tipo di calcolo cambiato in DLgs 192 (Italia) Confronto",
         "Tipo di calcolo del progetto mantenuto: SIA 380/1 (CH e LU) Confronto", "Calcolo di ",
         "Calcolo in serie terminato."},
        {1, "fertig", "Berechnungsart geändert auf DLgs 192 (Italien) Vergleich",
         "Berechnungsart des Projekts beibehalten: SIA 380/1 (CH und LU) Vergleich", "Berechnung von ",
         "Stapelberechnung beendet."},
        {0, "terminé", "Type de calcul changé en DLgs 192 (Italie) Comparaison",
         "Type de calcul du projet gardé\u00a0: SIA 380/1 (CH et LU) Comparaison", "Calcul de ", "Calcul par lots terminé."},
    };
    Module().Translator().SetLanguage(cases[0].language);
    TfmBatchCalc window(Module());
    window.show();
    window.LoadList();
    window.Batch().SetCalculateFunction([](TdmHelvora&) { return QString(); });
    window.bbGoClick();
    auto* list = Find<QTreeWidget>(&window, "lvFiles");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        if (c.language != cases[0].language) {
            Module().Translator().SetLanguage(c.language);
            TGuiTranslater(Module().Translator()).TranslateForm(&window);
        }
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(list->topLevelItem(row)->text(TfmBatchCalc::colResult), QString::fromUtf8(c.done)) << row;
        const QStringList lines = LogShown(&window).split(u'\n');
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.changed))) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.kept))) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.calculating) + maison));
        EXPECT_EQ(lines.count(QString::fromUtf8(c.done)), 2);
        EXPECT_EQ(lines.last(), QString::fromUtf8(c.finished));
        // None of the program's own words.
        for (const char* key : {"done", "norm", "loading", "calculating", "!!!!", "DGLSComp", "SIAComp"})
            EXPECT_TRUE(lines.filter(QString::fromLatin1(key), Qt::CaseInsensitive).isEmpty()) << key;
    }
}

// What the user reads of a run in German and Italian: a result cut short by
// its narrow column is read whole in the cell's tooltip (a refusal with the
// check list's reasons), as is a short one; the log tells the type kept
// where the list asks for the project's own and where the results are
// written.
TEST_F(BatchWindowLanguageTest, AResultCutShortIsReadWholeInItsTooltip)
{
    CopyMaison(QStringLiteral("bld/Maison.bld"));
    WriteList("0;Maison.bld\r\n5;Maison.bld\r\n");
    const struct {
        int language;
        const char *done, *refused, *kept, *written;
    } cases[] = {
        {3, "completato", "Il progetto non è pronto per i calcoli: ", "Tipo di calcolo del progetto mantenuto: ",
         "Risultati scritti nella cartella"},
        {1, "fertig", "Das Projekt ist nicht bereit für die Berechnung: ", "Berechnungsart des Projekts beibehalten: ",
         "Ergebnisse geschrieben in den Ordner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Module().Translator().SetLanguage(c.language);
        TfmBatchCalc window(Module());
        window.show();
        window.LoadList();
        window.bbGoClick();
        auto* list = Find<QTreeWidget>(&window, "lvFiles");
        ASSERT_EQ(list->topLevelItemCount(), 2);
        const auto tip = [&](int row) {
            return QTextDocumentFragment::fromHtml(list->topLevelItem(row)->toolTip(TfmBatchCalc::colResult))
                .toPlainText();
        };
        EXPECT_EQ(list->topLevelItem(0)->text(TfmBatchCalc::colResult), QString::fromUtf8(c.done));
        EXPECT_EQ(tip(0), QString::fromUtf8(c.done));
        const QString refused = list->topLevelItem(1)->text(TfmBatchCalc::colResult);
        EXPECT_TRUE(refused.startsWith(QString::fromUtf8(c.refused))) << refused.toStdString();
        // Cut short in its column, whole in its tooltip.
        EXPECT_GT(QFontMetrics(list->font()).horizontalAdvance(refused), list->columnWidth(TfmBatchCalc::colResult));
        EXPECT_EQ(tip(1), refused);

        const QStringList log = LogShown(&window).split(u'\n');
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.kept) + CalcTypeCaption(0))) << log.join(u'|').toStdString();
        EXPECT_EQ(log.count(QString::fromUtf8(c.written)), 1) << log.join(u'|').toStdString();
        EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral(u"[ \u00a0]:"))).isEmpty())
            << log.join(u'|').toStdString();
        window.close();
    }
}

// What breaks a language's typography in a line of the batch: French puts a
// no-break space before ':' ';' '?' '!' and inside « »; German quotes „...“,
// English "...", Italian «...» without inner spaces; only French puts a
// space before those signs. Empty when the line keeps it.
QString TypographyFault(int language, const QString& line)
{
    const QRegularExpression spaceBefore(QStringLiteral(u"[ \u00a0\u202f][:;?!]"));
    const auto found = [&line](const char16_t* pattern) {
        return QRegularExpression(QString::fromUtf16(pattern)).match(line).captured(0);
    };
    QString fault;
    switch (language) {
    case 0:
        fault = found(u"[^\u00a0][:;?!](?=\\s|$)");
        if (fault.isEmpty())
            fault = found(u"«[^\u00a0]|[^\u00a0]»|[\"„“”]");
        break;
    case 1: fault = found(u"[ \u00a0\u202f][:;?!]|[\"«»”]"); break;
    case 2: fault = found(u"[ \u00a0\u202f][:;?!]|[\"«»„]"); break;
    default: fault = found(u"[ \u00a0\u202f][:;?!]|[\"„“”]|«[ \u00a0]|[ \u00a0]»"); break;
    }
    return fault;
}

// Every line the batch writes, in its window, its list and its log, keeps
// the typography of the user's language: the kept type, the station put in
// place for the Italian method, the results put aside, a line of the list
// that names no type, a project file that is missing (its path quoted as the
// language quotes), and the window's line on the list, missing or there.
TEST_F(BatchWindowLanguageTest, EveryLineOfTheBatchKeepsTheTypographyOfItsLanguage)
{
    CopyMaison(QStringLiteral("bld/Maison.bld"));
    const QString italian = TBatchCalc::ResultsFolder() + QStringLiteral("/Maison.DGLSComp.xml");
    for (const int language : {0, 1, 2, 3}) {
        SCOPED_TRACE(language);
        Module().Translator().SetLanguage(language);
        QFile::remove(TBatchCalc::ListFileName());
        QStringList lines;
        {
            TfmBatchCalc window(Module());
            window.show();
            window.LoadList();
            lines << Find<QLabel>(&window, "laListFile")->text();
        }
        WriteList("0;Maison.bld\r\n5;Maison.bld\r\n;Absent.bld\r\n9;Maison.bld\r\n");
        ASSERT_TRUE(QDir().mkpath(TBatchCalc::ResultsFolder()));
        ASSERT_TRUE(testsupport::WriteBytes(italian, "<earlier/>"));
        TfmBatchCalc window(Module());
        window.show();
        window.LoadList();
        window.bbGoClick();
        lines << Find<QLabel>(&window, "laListFile")->text();
        auto* list = Find<QTreeWidget>(&window, "lvFiles");
        ASSERT_EQ(list->topLevelItemCount(), 4);
        for (int column = 0; column < list->columnCount(); ++column)
            lines << list->headerItem()->text(column);
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            for (int column : {int(TfmBatchCalc::colNorm), int(TfmBatchCalc::colResult)})
                lines << list->topLevelItem(row)->text(column);
        const QStringList log = LogShown(&window).split(u'\n');
        lines << log;
        // The lines this test is about are there.
        EXPECT_GE(log.filter(QStringLiteral("Absent.bld")).size(), 2) << log.join(u'\n').toStdString();
        EXPECT_EQ(log.filter(QStringLiteral(".outdated")).size(), 1) << log.join(u'\n').toStdString();
        for (const QString& line : std::as_const(lines))
            EXPECT_EQ(TypographyFault(language, line), QString()) << line.toStdString();
    }
    Module().Translator().SetLanguage(0);
}

// Once a run has ended, the result column takes the room of a window made as
// wide as the screen, the file names staying whole.
TEST_F(BatchWindowTest, TheResultColumnTakesTheRoomOfAWideWindow)
{
    CopyMaison(QStringLiteral("bld/Maison.bld"));
    WriteList("0;Maison.bld\r\n");
    TfmBatchCalc window(Module());
    window.show();
    window.LoadList();
    window.Batch().SetCalculateFunction([](TdmHelvora&) { return QStringLiteral("refus ").repeated(60); });
    window.bbGoClick();
    QApplication::processEvents();
    auto* list = Find<QTreeWidget>(&window, "lvFiles");
    const int before = list->columnWidth(TfmBatchCalc::colResult);
    EXPECT_GE(before, 150);
    window.resize(1366, 700);
    QApplication::processEvents();
    const int room = list->viewport()->width();
    EXPECT_GT(list->columnWidth(TfmBatchCalc::colResult), before + 400);
    EXPECT_GE(list->columnWidth(TfmBatchCalc::colFileName),
              static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(TfmBatchCalc::colFileName));
    EXPECT_LE(list->columnWidth(TfmBatchCalc::colFileName) + list->columnWidth(TfmBatchCalc::colNorm)
                  + list->columnWidth(TfmBatchCalc::colResult),
              room);
    window.close();
}

// While a project runs only Stop is shown and the window stays open; the stop
// ends the run after that project.
TEST_F(BatchWindowTest, StopEndsAfterTheCurrentProjectAndClosingWaits)
{
    CopyMaison(QStringLiteral("bld/Maison.bld"));
    WriteList("0;Maison.bld\r\n1;Maison.bld\r\n");
    TfmBatchCalc* window = ShowBatchCalc(Module());
    ASSERT_NE(window, nullptr);
    QPointer<TfmBatchCalc> alive(window);
    QString during;
    bool stillOpen = false;
    window->Batch().SetCalculateFunction([&](TdmHelvora&) {
        during = Buttons(window);
        window->close();
        stillOpen = window->isVisible();
        Find<QPushButton>(window, "bbStop")->click();
        return QString();
    });
    Find<QPushButton>(window, "bbGo")->click();
    EXPECT_EQ(during, QStringLiteral("bbStop"));
    EXPECT_TRUE(stillOpen);
    ASSERT_TRUE(alive);
    EXPECT_EQ(window->ImageIndex(0), 2);
    EXPECT_EQ(window->ImageIndex(1), 0);
    EXPECT_EQ(Buttons(window), QStringLiteral("bbGo bbClose"));
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

TEST_F(BatchWindowTest, NotShownWhenTheUserKeepsTheOpenProject)
{
    TdmHelvora& dm = Module();
    dm.OpenProject(CopyMaison(QStringLiteral("Maison.bld")), 0);
    ASSERT_NE(dm.ProjectBuilding(), nullptr);
    dm.ProjectBuilding()->Changed();
    port.saveAnswer = IShellPort::anCancel;
    // Windows of earlier tests may still wait for their deferred deletion:
    // count the visible ones before and after.
    const auto shownWindows = [] {
        const QWidgetList all = QApplication::topLevelWidgets();
        return std::count_if(all.begin(), all.end(), [](QWidget* w) {
            return w->isVisible() && w->objectName() == QLatin1String("fmBatchCalc");
        });
    };
    const auto before = shownWindows();
    EXPECT_EQ(ShowBatchCalc(dm), nullptr);
    EXPECT_NE(dm.ProjectBuilding(), nullptr);
    EXPECT_EQ(shownWindows(), before);
}
