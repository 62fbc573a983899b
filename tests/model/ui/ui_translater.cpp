/*
 * Drives the GUI translator over a form of Qt widgets whose object names carry dictionary keys
 * after a double-underscore prefix, and checks the texts put back in German and French. The
 * fixture builds a dictionary with French and German columns and a form, and translates the form
 * in language 1 in its constructor, so each test starts from the translated form. Keys missing
 * from the dictionary show which rows the walk adds and with which CreateInfo path.
 */
#include "model/ui/uGuiTranslater.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Same layout as the model tests' dictionary; txt0 holds French, txt1 German, txt2 and txt3 empty
// strings. Untouched and Hidden exist so that a look-up where none belongs would show.
struct Dico {
    TMemTable table{QStringLiteral("taDico")};
    Dico()
    {
        table.addField("ident", TFieldType::String, 50, true);
        table.addField("maj", TFieldType::DateTime);
        table.addField("CreateInfo", TFieldType::String, 255);
        table.addField("isRTF", TFieldType::Boolean);
        for (int i = 0; i < 4; ++i)
            table.addField(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
        const char* rows[][3] = {
            {"fmTest_caption", "Test", "Prüfung"},
            {"Title", "Titre", "Titel"},
            {"Title_hint", "Aide", "Hilfe"},
            {"Cat_items_0", "Logement", "Wohnen"},
            {"Cat_items_1", "Bureaux", "Verwaltung"},
            {"Ok", "Valider", "Übernehmen"},
            {"Mode", "Mode", "Modus"},
            {"Mode_items_0", "Simple", "Einfach"},
            {"General", "Général", "Allgemein"},
            {"Main_SimpleText", "Prêt", "Bereit"},
            {"Main_PanelText_0", "Zone", "Zone DE"},
            {"File", "Fichier", "Datei"},
            {"FileOpen", "Ouvrir", "Öffnen"},
            {"FileOpen_hint", "Ouvrir un projet", "Projekt öffnen"},
            {"Inner", "Intérieur", "Innen"},
            {"Hidden", "Caché", "Versteckt"},
            {"Untouched", "x", "should not appear"},
            {"rscCancel", "Annuler", "Abbrechen"},
        };
        for (const auto& r : rows)
            table.appendRow({Variant(QString::fromUtf8(r[0])), Variant::Null(), Variant::Null(), Variant(0),
                             Variant(QString::fromUtf8(r[1])), Variant(QString::fromUtf8(r[2])),
                             Variant(QString()), Variant(QString())});
    }
    int find(const QString& key) const { return table.locate("ident", Variant(key), TMemTable::CaseInsensitive); }
};

// Frame type: a keyed frame's children are translated under the frame's own path.
class TfrShading : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class TfmTest : public QWidget {
    Q_OBJECT
public:
    // Widgets are named prefix__Key; some have no key (Label1, pcPages, frPlain) and some are
    // unnamed, taking keys from their parent by position.
    TfmTest()
    {
        setObjectName("fmTest");
        setWindowTitle("Essai");
        title = make<QLabel>("la__Title", this);
        title->setText("Titre");
        plain = make<QLabel>("Label1", this);
        plain->setText("Untouched");

        cat = make<QComboBox>("co__Cat", this);
        cat->addItems({"Logement", "Bureaux", "Ecoles"});
        cat->setCurrentIndex(1);
        // Counts index changes so the tests can check translating items emits none.
        connect(cat, &QComboBox::currentIndexChanged, this, [this] { ++catSignals; });

        list = make<QListWidget>("lb__List", this);
        list->addItems({"un", "deux"});

        ok = make<QPushButton>("bb__Ok", this);
        ok->setText("Valider");

        mode = make<QGroupBox>("rg__Mode", this);
        mode->setTitle("Mode");
        // Unnamed radio buttons are looked up as Mode_items_N by position.
        simple = make<QRadioButton>("", mode);
        simple->setText("Simple");
        detailed = make<QRadioButton>("", mode);
        detailed->setText(QString::fromUtf8("Détaillé"));
        detailed->setChecked(true);

        tabs = make<QTabWidget>("pcPages", this);
        // Created without parent; addTab reparents it under the tab widget.
        general = new QWidget;
        general->setObjectName("ts__General");
        tabs->addTab(general, QString::fromUtf8("Général"));

        status = make<QStatusBar>("sb__Main", this);
        // The unnamed panel is looked up as Main_PanelText_0.
        panel = make<QLabel>("", status);
        status->addWidget(panel);
        panel->setText("Zone");

        fileMenu = make<QMenu>("me__File", this);
        fileMenu->setTitle("Fichier");
        open = make<QAction>("me__FileOpen", fileMenu);
        open->setText("&Ouvrir...");
        fileMenu->addAction(open);
        save = make<QAction>("me__FileSave", fileMenu);
        save->setText("Enregistrer");
        fileMenu->addAction(save);

        shading = make<TfrShading>("fr__Shading", this);
        inner = make<QLabel>("la__Inner", shading);
        inner->setText(QString::fromUtf8("Intérieur"));
        plainFrame = make<TfrShading>("frPlain", this);
        hidden = make<QLabel>("la__Hidden", plainFrame);
        hidden->setText(QString::fromUtf8("Caché"));

        // A dialog is a window of its own, left out of the form's translation and reached later by
        // TranslateAll.
        dialog = make<QDialog>("fmChild", this);
        dialogLabel = make<QLabel>("la__Title", dialog);
        dialogLabel->setText("Titre");
    }

    // Creates T under parent, which owns it, and names it.
    template <class T, class P>
    static T* make(const char* name, P* parent)
    {
        auto* o = new T(parent);
        o->setObjectName(QString::fromLatin1(name));
        return o;
    }

    // Hooks the translator calls around a form with its language.
    Q_INVOKABLE void BeforeTranslate(int language) { calls << QStringLiteral("before %1").arg(language); }
    Q_INVOKABLE void AfterTranslate(int language) { calls << QStringLiteral("after %1").arg(language); }

    QLabel *title, *plain, *panel, *inner, *hidden, *dialogLabel;
    QComboBox* cat;
    QListWidget* list;
    QPushButton* ok;
    QGroupBox* mode;
    QRadioButton *simple, *detailed;
    QTabWidget* tabs;
    QWidget* general;
    QStatusBar* status;
    QMenu* fileMenu;
    QAction *open, *save;
    TfrShading *shading, *plainFrame;
    QDialog* dialog;
    QStringList calls;
    int catSignals = 0;
};

struct GuiTranslate : ::testing::Test {
    Dico d;
    TTranslater tr{&d.table, 1, false};
    TfmTest form;
    GuiTranslate()
    {
        tr.Languages() << QString::fromUtf8("fr=Français") << "de=Deutsch" << "en=English" << "it=Italian";
        // The GUI translator wraps tr only for this call.
        TGuiTranslater(tr).TranslateForm(&form);
    }
    QString createInfo(const QString& key) const
    {
        const int row = d.find(key);
        return row < 0 ? QStringLiteral("<none>") : d.table.asText(row, "CreateInfo");
    }
};

} // namespace

TEST_F(GuiTranslate, CaptionsAndHintsFromComponentNames)
{
    // Window title from fmTest_caption, tool tips from Key_hint; Label1 has no key and keeps its
    // text although an entry with that key exists.
    EXPECT_EQ(form.calls, QStringList({"before 1", "after 1"}));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Prüfung"));
    EXPECT_EQ(form.title->text(), "Titel");
    EXPECT_EQ(form.title->toolTip(), "Hilfe");
    EXPECT_EQ(form.plain->text(), "Untouched");
    EXPECT_EQ(form.ok->text(), QString::fromUtf8("Übernehmen"));
    EXPECT_EQ(form.tabs->tabText(0), "Allgemein");
    EXPECT_EQ(form.fileMenu->title(), "Datei");
    EXPECT_EQ(form.open->text(), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(form.open->toolTip(), QString::fromUtf8("Projekt öffnen"));
    EXPECT_TRUE(tr.Path().isEmpty());
}

TEST_F(GuiTranslate, ItemsKeepTheSelection)
{
    EXPECT_EQ(form.cat->itemText(0), "Wohnen");
    EXPECT_EQ(form.cat->itemText(1), "Verwaltung");
    EXPECT_EQ(form.cat->itemText(2), "Cat_items_2[de]");   // new key, added in French
    // The selection survives and no index change is signalled.
    EXPECT_EQ(form.cat->currentIndex(), 1);
    EXPECT_EQ(form.catSignals, 0);
    EXPECT_EQ(d.table.asText(d.find("Cat_items_2"), "txt0"), "Ecoles");
    EXPECT_EQ(createInfo("Cat_items_2"), "fmTest.co__Cat.items[2]");
    // List items missing from the dictionary are added with their French texts and answered
    // marked.
    EXPECT_EQ(form.list->item(1)->text(), "List_items_1[de]");

    EXPECT_EQ(form.mode->title(), "Modus");
    EXPECT_EQ(form.simple->text(), "Einfach");
    // Mode_items_1 is missing and marked; the check state stays.
    EXPECT_EQ(form.detailed->text(), "Mode_items_1[de]");
    EXPECT_TRUE(form.detailed->isChecked());

    // The status message comes from Main_SimpleText, the panel from Main_PanelText_0.
    EXPECT_EQ(form.status->currentMessage(), "Bereit");
    EXPECT_EQ(form.panel->text(), "Zone DE");
}

TEST_F(GuiTranslate, EmptyTextsAddNoKeys)
{
    // Widgets without a tool tip look their hint up with an empty default.
    EXPECT_EQ(d.find("Ok_hint"), -1);
    EXPECT_EQ(d.find("Cat_hint"), -1);
    EXPECT_TRUE(form.ok->toolTip().isEmpty());
    // An action without a tool tip of its own keeps following its text.
    EXPECT_EQ(form.save->text(), "FileSave[de]");
    EXPECT_EQ(d.find("FileSave_hint"), -1);
    EXPECT_EQ(form.save->toolTip(), "FileSave[de]");
}

TEST_F(GuiTranslate, FramesAndInnerWindowsStandApart)
{
    EXPECT_EQ(form.inner->text(), "Innen");
    // A frame without key keeps its children as they are, though Hidden has a German entry.
    EXPECT_EQ(form.hidden->text(), QString::fromUtf8("Caché"));     // frame without key
    EXPECT_EQ(form.dialogLabel->text(), "Titre");                    // translated on its own
    // A component inside a keyed frame has the frame's path.
    form.inner->setText("Neu");
    TGuiTranslater(tr).TranslateFrame(form.shading);
    EXPECT_EQ(form.inner->text(), "Innen");
    // A renamed child adds a key whose CreateInfo path starts at the frame, not the form.
    form.inner->setObjectName("la__Brand_new");
    form.inner->setText("Nouveau");
    TGuiTranslater(tr).TranslateFrame(form.shading);
    EXPECT_EQ(createInfo("Brand_new"), "fr__Shading.la__Brand_new");
}

TEST_F(GuiTranslate, LanguageChangeAndTranslateAll)
{
    // Install lets TranslateAll reach open forms.
    TGuiTranslater::Install(tr);
    // The dialog's title becomes the French default of fmChild_caption.
    form.dialog->setWindowTitle("Enfant");
    tr.SetLanguage(0);
    // The German texts on the widgets are not taken as defaults; the French entries come back.
    tr.TranslateAll();
    // The words of another language are no defaults: the French entries come back.
    EXPECT_EQ(form.title->text(), "Titre");
    EXPECT_EQ(form.windowTitle(), "Test");
    EXPECT_EQ(form.dialogLabel->text(), "Titre");
    EXPECT_EQ(form.cat->itemText(2), "Ecoles");
    // The dialog is now translated and its caption key added.
    EXPECT_EQ(createInfo("fmChild_caption"), "fmChild.caption");
}

TEST_F(GuiTranslate, StandardButtonsThroughTheDictionary)
{
    tr.SetResourceHook(true);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    // rscOK is registered but has no German text, so it is marked.
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), "rscOK[de]");
}

#include "ui_translater.moc"
