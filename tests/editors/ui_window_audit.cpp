// The window audit on a small window that holds one of each fault a user can
// meet, beside controls that are right, in German.
#include "WindowAudit.h"

#include "uMemTable.h"
#include "uTranslater.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Appends one dictionary row whose columns follow the field order set up in SetUp: 0 the key, 1
// French, 2 German, 3 the English text or the German one when none is given, and 4 the German text
// again.
void AddEntry(TMemTable& t, const char* key, const char* fr, const char* de, const char* en = nullptr)
{
    const int r = t.appendRow();
    t.setText(r, 0, QString::fromLatin1(key));
    t.setText(r, 1, QString::fromUtf8(fr));
    t.setText(r, 2, QString::fromUtf8(de));
    // Only fld_Lambda is given its own English text, so "Conductivity" is a text of the dictionary
    // that is not German; the grid header in EachFaultIsNamedWithItsControl relies on this.
    t.setText(r, 3, QString::fromUtf8(en ? en : de));
    t.setText(r, 4, QString::fromUtf8(de));
}

// Members are destroyed in reverse order: window first, then tr, then dico. Since tr is built from
// &dico, dico must stay declared before tr.
struct AuditFixture : ::testing::Test {
    TMemTable dico{QStringLiteral("dico")};
    std::unique_ptr<TTranslater> tr;
    // Controls created with new are either parented to window or added to its layout, so they are
    // deleted along with it when the fixture ends.
    QWidget window;

    void SetUp() override
    {
        // The five String fields must exist before AddEntry writes columns 0 to 4; their order
        // fixes which column holds which language.
        for (const char* f : {"ident", "txt0", "txt1", "txt2", "txt3"})
            dico.addField(QString::fromLatin1(f), TFieldType::String, 200);
        AddEntry(dico, "fmSample_caption", "Exemple", "Beispiel");
        AddEntry(dico, "Proj", "Projet", "Projekt");
        AddEntry(dico, "Place", "Emplacement du projet", "Standort");
        AddEntry(dico, "Page2", "Options", "Optionen");
        AddEntry(dico, "Ok", "OK", "OK");
        AddEntry(dico, "fld_Lambda", "Conductivité", "Wärmeleitfähigkeit", "Conductivity");
        AddEntry(dico, "Proj_hint", "Nom du projet", "Name des Projekts");
        AddEntry(dico, "manual_Insert", "Insérer une ligne", "Zeile einfügen");
        // The translater is built only after every entry is in, and it keeps a pointer to dico
        // rather than a copy of the rows.
        tr = std::make_unique<TTranslater>(&dico, 1, false);
        // Every finding names a control as "fmSample.<object>", and the window itself as
        // "fmSample.fmSample".
        window.setObjectName(QStringLiteral("fmSample"));
        // "Beispiel" is the German text of key fmSample_caption, so the default title gives no
        // finding; EachFaultIsNamedWithItsControl checks that no finding quotes it.
        window.setWindowTitle(QStringLiteral("Beispiel"));
    }

    // Sizes and places the window before each first audit. Later direct AuditWindow calls keep
    // whatever geometry the test has set since then, for example the full screen.
    QStringList Audit(const testsupport::TAuditOptions& options = {})
    {
        window.resize(300, 300);
        // Clear of the screen's edges, title bar and border included.
        window.move(60, 60);
        window.show();
        // Showing is asynchronous; processing events applies layout and geometry before the audit
        // measures widths, edges and visibility.
        QApplication::processEvents();
        return testsupport::AuditWindow(&window, *tr, options);
    }

    // Matches substrings, so an expectation may be just the start of a finding, such as "hidden:
    // fmSample.la__Place:", leaving its wording after that open.
    static bool Has(const QStringList& findings, const QString& part)
    {
        for (const QString& f : findings)
            if (f.contains(part))
                return true;
        return false;
    }
};

// A pure check of the identifier heuristic, with no window or dictionary involved.
TEST(WindowAuditPatterns, IdentifiersAndMissingKeysAreToldFromWords)
{
    struct Case {
        const char* text;
        bool identifier;
    };
    // The identifiers cover camel case, short prefixes, underscores and a bracketed language
    // suffix. The words carry spaces, units, accents, a path, parentheses or a hyphen, and none of
    // them may be taken for an identifier.
    const Case cases[] = {
        {"fmBatchCalc", true},         {"bbGo", true},
        {"idRound", true},             {"localFilePath", true},
        {"destinationRPath", true},    {"DestinationFilename", true},
        {"Mu_Min", true},              {"manual_against_0_Enveloppe[de]", true},
        {"Projekt[it]", true},         {"la__El_Cons", true},
        {"Standort des Projekts", false}, {"Gesamtleistung [kW]", false},
        {"U [W/(m²K)]", false},        {"kWh/m²", false},
        {"Station météo", false},      {"C:/Daten/Geneve_Cointrin.dat", false},
        {"(SRE0)", false},             {"Minergie-P", false},
    };
    // Streaming c.text names the case that failed, since the loop otherwise gives no hint which
    // row it was.
    for (const Case& c : cases)
        EXPECT_EQ(testsupport::LooksLikeIdentifier(QString::fromUtf8(c.text)), c.identifier) << c.text;
}

TEST_F(AuditFixture, ARightWindowPasses)
{
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Projekt"), &window);
    // The part after "la__" is the key: Proj has the German text "Projekt", which matches the
    // label.
    label->setObjectName(QStringLiteral("la__Proj"));
    layout->addWidget(label);
    auto* value = new QLineEdit(QStringLiteral("12.50"), &window);
    // A right-aligned number gives no align finding, unlike edLeft in
    // EachFaultIsNamedWithItsControl.
    value->setAlignment(Qt::AlignRight);
    layout->addWidget(value);
    auto* name = new QLabel(QStringLiteral("Haus am See"), &window);
    // No "__" key in the name and a text that is not in the dictionary: the audit reports it as
    // data it cannot check.
    name->setObjectName(QStringLiteral("laProjectName"));
    layout->addWidget(name);
    // A label without key that shows data is named as such by the window's test.
    EXPECT_EQ(Audit(), QStringList{QStringLiteral(
                           "text: fmSample.laProjectName: \"Haus am See\" has no key and is no text of the dictionary")});
    testsupport::TAuditOptions data;
    data.allowedObjects << QStringLiteral("laProjectName");
    // Allowing the one object by name leaves an empty list, which proves the data label was the
    // only finding.
    EXPECT_EQ(testsupport::AuditWindow(&window, *tr, data), QStringList());
}

TEST_F(AuditFixture, EachFaultIsNamedWithItsControl)
{
    auto* layout = new QVBoxLayout(&window);
    // Names the control, lets the layout reparent it to window, and returns it so a caller can
    // cast it or set more properties on it.
    auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        layout->addWidget(w);
        return w;
    };
    add(new QLabel(QStringLiteral("Projet")), "la__Proj");                      // French under its key
    add(new QLabel(QStringLiteral("Emplacement du projet")), "laPlace");        // French, no key
    add(new QLabel(QStringLiteral("manual_against_0_Enveloppe[de]")), "laRaw"); // key without text
    add(new QCheckBox(QStringLiteral("bbGo")), "cbIdent");                      // identifier
    // Right-aligned through the property, so "-1.00" is expected under marker, not align.
    add(new QLineEdit(QStringLiteral("-1.00")), "edMarker")->setProperty("alignment", int(Qt::AlignRight));
    add(new QLabel(QStringLiteral("###.##")), "laMarker");
    auto* narrow = static_cast<QLineEdit*>(add(new QLineEdit(QStringLiteral("60.00")), "edNarrow"));
    narrow->setAlignment(Qt::AlignRight);
    // 28 px is narrower than "60.00" needs, which is expected as a cut finding.
    narrow->setFixedWidth(28);
    // The default left alignment of a QLineEdit is the fault here.
    add(new QLineEdit(QStringLiteral("2.40")), "edLeft");                        // number left-aligned

    auto* grid = static_cast<QTableView*>(add(new QTableView, "grMaterials"));
    auto* model = new QStandardItemModel(1, 2, grid);
    // "Conductivity" is the English text of fld_Lambda, so it is reported as not German. "Projekt"
    // gives the hidden finding once column 1 is pushed out.
    model->setHorizontalHeaderLabels({QStringLiteral("Conductivity"), QStringLiteral("Projekt")});
    // Item text is left-aligned by default, which gives the align finding for cell 0,0.
    model->setItem(0, 0, new QStandardItem(QStringLiteral("0.040")));
    grid->setModel(model);
    grid->setColumnWidth(0, 200);
    // Two 200 px columns make 400 px inside a 300 px window, so column 1 falls beyond the right
    // edge.
    grid->setColumnWidth(1, 200);

    // A label pushed beyond the window's right edge.
    auto* outside = new QLabel(QStringLiteral("Standort"), &window);
    outside->setObjectName(QStringLiteral("la__Place"));
    // Parented to window outside the layout: x 280 plus width 100 reaches 380, past the window's
    // 300 px.
    outside->setGeometry(280, 5, 100, 20);

    // Audit resizes to 300 by 300 first, which the widths above are measured against.
    const QStringList f = Audit();
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.la__Proj: \"Projet\" is not the text of key Proj")))
        << f.join(u'\n').toStdString();
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.laPlace: \"Emplacement du projet\" is not in the window's language")));
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.laRaw: \"manual_against_0_Enveloppe[de]\" is a key without text")));
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.cbIdent: \"bbGo\" looks like an identifier")));
    EXPECT_TRUE(Has(f, QStringLiteral("marker: fmSample.edMarker: \"-1.00\"")));
    EXPECT_TRUE(Has(f, QStringLiteral("marker: fmSample.laMarker: \"###.##\"")));
    EXPECT_TRUE(Has(f, QStringLiteral("cut: fmSample.edNarrow: \"60.00\"")));
    EXPECT_TRUE(Has(f, QStringLiteral("align: fmSample.edLeft: \"2.40\"")));
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.grMaterials: \"Conductivity\" is not in the window's language")));
    EXPECT_TRUE(Has(f, QStringLiteral("align: fmSample.grMaterials: cell 0,0 \"0.040\"")));
    EXPECT_TRUE(Has(f, QStringLiteral("hidden: fmSample.grMaterials: \"Projekt\" column 1 lies beyond the right edge")));
    EXPECT_TRUE(Has(f, QStringLiteral("hidden: fmSample.la__Place:")));
    EXPECT_FALSE(Has(f, QStringLiteral("Beispiel")));

    // The allow-list takes a component or a text out, and nothing else.
    testsupport::TAuditOptions allow;
    allow.allowedObjects << QStringLiteral("laRaw");
    allow.allowedTexts << QStringLiteral("###.##");
    const QStringList g = testsupport::AuditWindow(&window, *tr, allow);
    EXPECT_FALSE(Has(g, QStringLiteral("laRaw")));
    EXPECT_FALSE(Has(g, QStringLiteral("laMarker")));
    // Exactly two fewer findings shows that each allowed entry removed only its own single finding
    // and nothing else.
    EXPECT_EQ(g.size(), f.size() - 2) << g.join(u'\n').toStdString();
}

// Hints and status texts are read as a user reads them: in the language,
// the text of their key where the control has one.
TEST_F(AuditFixture, HintsAndStatusTextsAreInTheLanguage)
{
    auto* layout = new QVBoxLayout(&window);
    auto add = [&](const char* name, const char* hint) {
        // Every label shows "Projekt", which is right under key Proj, so only the hint can give a
        // finding.
        auto* w = new QLabel(QStringLiteral("Projekt"));
        w->setObjectName(QString::fromLatin1(name));
        w->setToolTip(QString::fromUtf8(hint));
        layout->addWidget(w);
    };
    // The hint key is the control's key with "_hint" appended, as the Proj_hint finding below
    // shows.
    add("la__Proj", "Name des Projekts");              // its key's text
    add("laRight", "Zeile einfügen");                  // a text of the language
    // Each line is a German text of the dictionary, and no finding is expected for the two
    // together.
    add("laTwoLines", "Zeile einfügen\nName des Projekts");
    add("laFrench", "Insérer une ligne");              // French in a German window
    // There is no Place_hint entry, so the hint is checked as words in the language, and "Nom du
    // projet" is French.
    add("la__Place", "Nom du projet");                 // its key has no hint: read as words
    add("laUnknown", "Epaisseur fixe (en mètre)");     // no text of the dictionary
    auto* keyed = new QLabel(QStringLiteral("Projekt"));
    keyed->setObjectName(QStringLiteral("lb__Proj"));
    // lb__Proj has the key Proj_hint, so any other hint is reported, even a German text of the
    // dictionary.
    keyed->setToolTip(QStringLiteral("Zeile einfügen"));   // not its key's text
    layout->addWidget(keyed);
    auto* bar = new QStatusBar;
    bar->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(bar);
    // The status bar's message is audited like a hint, under "the status text".
    bar->showMessage(QStringLiteral("Insérer une ligne"));

    const QStringList f = Audit();
    const QString all = f.join(u'\n');
    EXPECT_FALSE(Has(f, QStringLiteral("la__Proj:"))) << all.toStdString();
    EXPECT_FALSE(Has(f, QStringLiteral("laRight:")));
    EXPECT_FALSE(Has(f, QStringLiteral("laTwoLines:")));
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.laFrench: the hint \"Insérer une ligne\" is not in the window's language")));
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.la__Place: the hint \"Nom du projet\" is not in the window's language")));
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.laUnknown: the hint \"Epaisseur fixe (en mètre)\" has no key")));
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.lb__Proj: the hint \"Zeile einfügen\" is not the text of key Proj_hint")));
    EXPECT_TRUE(Has(f, QStringLiteral("text: fmSample.StatusBar: the status text \"Insérer une ligne\" is not in the window's language")));
}

// On a screen smaller than a laptop's a window that fills it may scroll, but
// its own buttons stay in view; a window narrower than the screen opens
// without a sideways scroll bar, and no window is larger than the screen.
TEST_F(AuditFixture, ScrollingIsForSmallScreensAndKeepsTheWindowsOwnButtonsInView)
{
    const QRect screen = window.screen()->availableGeometry();
    // Stops the test on a screen of 1366 px or wider, where the sizes derived from the screen
    // below would not make the window scroll.
    ASSERT_LT(screen.width(), 1366) << "the test programs run on a small screen";
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("sbClient"));
    area->setWidgetResizable(true);
    auto* inner = new QWidget;
    // 200 px wider and 400 px taller than the screen, so both scroll bars appear in any window not
    // larger than the screen.
    inner->setMinimumSize(screen.width() + 200, screen.height() + 400);
    area->setWidget(inner);
    layout->addWidget(area);
    auto* ok = new QPushButton(QStringLiteral("OK"), inner);
    ok->setObjectName(QStringLiteral("bb__Ok"));
    // At screen height plus 300, both buttons lie below what is in view without scrolling.
    ok->move(10, screen.height() + 300);
    auto* other = new QPushButton(QStringLiteral("Projekt"), inner);
    other->setObjectName(QStringLiteral("bb__Proj"));
    other->move(100, screen.height() + 300);

    // A small window: the sideways scroll bar is a fault, the content beyond it too.
    QStringList f = Audit();
    EXPECT_TRUE(Has(f, QStringLiteral("scroll: fmSample.sbClient: opens with a horizontal and a vertical scroll bar")))
        << f.join(u'\n').toStdString();
    // In the 300 px window, bb__Proj is expected to be reported as out of view.
    EXPECT_TRUE(Has(f, QStringLiteral("hidden: fmSample.bb__Proj:")));

    // As large as the screen: scrolling sideways is a fault still.
    window.setGeometry(screen);
    QApplication::processEvents();
    f = testsupport::AuditWindow(&window, *tr);
    EXPECT_TRUE(Has(f, QStringLiteral("scroll: fmSample.sbClient: opens with a horizontal"))) << f.join(u'\n').toStdString();

    // Scrolling down is allowed; the window's own button must still be
    // seen, and a control beyond the right edge is out of view.
    inner->setMinimumWidth(0);
    auto* right = new QPushButton(QStringLiteral("Projekt"), inner);
    right->setObjectName(QStringLiteral("bb__ProjRight"));
    // Lets the scroll area shrink inner to its viewport before inner->width() is read on the next
    // line.
    QApplication::processEvents();
    // Starting 20 px from inner's right edge, the button runs past it and is expected to be
    // hidden.
    right->move(inner->width() - 20, 10);
    right->show();
    QApplication::processEvents();
    f = testsupport::AuditWindow(&window, *tr);
    EXPECT_FALSE(Has(f, QStringLiteral("scroll:"))) << f.join(u'\n').toStdString();
    // bb__Proj at the same height as bb__Ok is not reported once only the vertical bar remains,
    // while bb__Ok below is.
    EXPECT_FALSE(Has(f, QStringLiteral("bb__Proj:")));
    EXPECT_TRUE(Has(f, QStringLiteral("hidden: fmSample.bb__Ok:")));
    EXPECT_TRUE(Has(f, QStringLiteral("hidden: fmSample.bb__ProjRight:"))) << f.join(u'\n').toStdString();
    // Removed so the later checks do not see it.
    delete right;

    // A content wider than the area whose sideways bar is switched off is cut.
    inner->setMinimumWidth(screen.width() + 200);
    // With the bar switched off the content is cut, and it is still reported under the same "opens
    // with a horizontal" text.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QApplication::processEvents();
    f = testsupport::AuditWindow(&window, *tr);
    EXPECT_TRUE(Has(f, QStringLiteral("scroll: fmSample.sbClient: opens with a horizontal"))) << f.join(u'\n').toStdString();
    // Restores the policy and width so the last check measures only the window's own size.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    inner->setMinimumWidth(0);

    // Larger than the screen.
    window.resize(screen.width() + 40, screen.height());
    QApplication::processEvents();
    f = testsupport::AuditWindow(&window, *tr);
    // The window itself is named fmSample.fmSample in the finding.
    EXPECT_TRUE(Has(f, QStringLiteral("hidden: fmSample.fmSample: the window opens"))) << f.join(u'\n').toStdString();
}

TEST_F(AuditFixture, EveryTabPageIsLookedAtAndTheTabRowMustFit)
{
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("pcPages"));
    layout->addWidget(tabs);
    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("ts__Proj"));
    tabs->addTab(first, QStringLiteral("Projekt"));
    auto* second = new QWidget;
    second->setObjectName(QStringLiteral("ts__Page2"));
    tabs->addTab(second, QStringLiteral("Optionen"));
    // The label sits on the second page, which is not current, and is still expected to be found.
    auto* hidden = new QLabel(QStringLiteral("Projet"), second);
    hidden->setObjectName(QStringLiteral("la__Proj"));
    hidden->move(5, 5);

    QStringList f = Audit();
    EXPECT_TRUE(Has(f, QStringLiteral("la__Proj: \"Projet\""))) << f.join(u'\n').toStdString();
    // The audit visits every page yet leaves the first page current.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(Has(f, QStringLiteral("tab row")));

    // Fourteen tabs in all are wider than the 300 px window, which gives the tab row finding.
    for (int i = 0; i < 12; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Optionen"));
    f = testsupport::AuditWindow(&window, *tr);
    EXPECT_TRUE(Has(f, QStringLiteral("cut: fmSample.pcPages: the tab row needs"))) << f.join(u'\n').toStdString();
}

TEST_F(AuditFixture, ATitleTooWideAChoiceWithoutLabelAndWordsReadBySidewaysScrollingAreFound)
{
    auto* layout = new QVBoxLayout(&window);
    // The first choice of a row is named by nothing; the second by a picture
    // label that names it, the third by its words.
    auto* nothing = new QRadioButton;
    // No text and no buddy label name this button, so it is reported as missing a label.
    nothing->setObjectName(QStringLiteral("rbFirst"));
    auto* pictured = new QRadioButton;
    pictured->setObjectName(QStringLiteral("rbSecond"));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imSecond"));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    picture->setPixmap(pixmap);
    // The buddy link is what names rbSecond; a 16 by 16 pixmap stands in for words.
    picture->setBuddy(pictured);
    auto* worded = new QRadioButton(QStringLiteral("Projekt"));
    worded->setObjectName(QStringLiteral("rb__Proj"));
    for (QWidget* w : {static_cast<QWidget*>(nothing), static_cast<QWidget*>(pictured), static_cast<QWidget*>(picture),
                       static_cast<QWidget*>(worded)})
        layout->addWidget(w);
    // A long choice in a scroll area: whole only when scrolled sideways.
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    // Forty W characters make the check box wider than the 300 px area, so it shows whole only by
    // scrolling sideways, which is reported as cut.
    auto* longChoice = new QCheckBox(QString(40, u'W') + QStringLiteral(" Standort"));
    longChoice->setObjectName(QStringLiteral("ckLong"));
    innerLayout->addWidget(longChoice);
    area->setWidget(inner);
    layout->addWidget(area);

    QStringList f = Audit();
    EXPECT_TRUE(Has(f, QStringLiteral("missing: fmSample.rbFirst: a choice without a label"))) << f.join(u'\n').toStdString();
    EXPECT_FALSE(Has(f, QStringLiteral("rbSecond")));
    EXPECT_FALSE(Has(f, QStringLiteral("rb__Proj")));
    EXPECT_TRUE(Has(f, QStringLiteral("cut: fmSample.ckLong:")));
    // The short title fits, so there is no title finding before the title is lengthened.
    EXPECT_FALSE(Has(f, QStringLiteral("the title")));

    // A title the window's bar cannot show whole.
    window.setWindowTitle(QStringLiteral("Beispiel ") + QString(60, u'x'));
    // "Beispiel " followed by 60 x characters is wider than the title bar of a 300 px window can
    // show.
    f = testsupport::AuditWindow(&window, *tr);
    EXPECT_TRUE(Has(f, QStringLiteral("cut: fmSample.fmSample: the title"))) << f.join(u'\n').toStdString();
}

} // namespace
