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
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void AddEntry(TMemTable& t, const char* key, const char* fr, const char* de, const char* en = nullptr)
{
    const int r = t.appendRow();
    t.setText(r, 0, QString::fromLatin1(key));
    t.setText(r, 1, QString::fromUtf8(fr));
    t.setText(r, 2, QString::fromUtf8(de));
    t.setText(r, 3, QString::fromUtf8(en ? en : de));
    t.setText(r, 4, QString::fromUtf8(de));
}

struct AuditFixture : ::testing::Test {
    TMemTable dico{QStringLiteral("dico")};
    std::unique_ptr<TTranslater> tr;
    QWidget window;

    void SetUp() override
    {
        for (const char* f : {"ident", "txt0", "txt1", "txt2", "txt3"})
            dico.addField(QString::fromLatin1(f), TFieldType::String, 200);
        AddEntry(dico, "fmSample_caption", "Exemple", "Beispiel");
        AddEntry(dico, "Proj", "Projet", "Projekt");
        AddEntry(dico, "Place", "Emplacement du projet", "Standort");
        AddEntry(dico, "Page2", "Options", "Optionen");
        AddEntry(dico, "fld_Lambda", "Conductivité", "Wärmeleitfähigkeit", "Conductivity");
        tr = std::make_unique<TTranslater>(&dico, 1, false);
        window.setObjectName(QStringLiteral("fmSample"));
        window.setWindowTitle(QStringLiteral("Beispiel"));
    }

    QStringList Audit(const testsupport::TAuditOptions& options = {})
    {
        window.resize(300, 300);
        window.show();
        QApplication::processEvents();
        return testsupport::AuditWindow(&window, *tr, options);
    }

    static bool Has(const QStringList& findings, const QString& part)
    {
        for (const QString& f : findings)
            if (f.contains(part))
                return true;
        return false;
    }
};

TEST(WindowAuditPatterns, IdentifiersAndMissingKeysAreToldFromWords)
{
    struct Case {
        const char* text;
        bool identifier;
    };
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
    for (const Case& c : cases)
        EXPECT_EQ(testsupport::LooksLikeIdentifier(QString::fromUtf8(c.text)), c.identifier) << c.text;
}

TEST_F(AuditFixture, ARightWindowPasses)
{
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Projekt"), &window);
    label->setObjectName(QStringLiteral("la__Proj"));
    layout->addWidget(label);
    auto* value = new QLineEdit(QStringLiteral("12.50"), &window);
    value->setAlignment(Qt::AlignRight);
    layout->addWidget(value);
    auto* name = new QLabel(QStringLiteral("Haus am See"), &window);
    name->setObjectName(QStringLiteral("laProjectName"));
    layout->addWidget(name);
    // A label without key that shows data is named as such by the window's test.
    EXPECT_EQ(Audit(), QStringList{QStringLiteral(
                           "text: fmSample.laProjectName: \"Haus am See\" has no key and is no text of the dictionary")});
    testsupport::TAuditOptions data;
    data.allowedObjects << QStringLiteral("laProjectName");
    EXPECT_EQ(testsupport::AuditWindow(&window, *tr, data), QStringList());
}

TEST_F(AuditFixture, EachFaultIsNamedWithItsControl)
{
    auto* layout = new QVBoxLayout(&window);
    auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        layout->addWidget(w);
        return w;
    };
    add(new QLabel(QStringLiteral("Projet")), "la__Proj");                      // French under its key
    add(new QLabel(QStringLiteral("Emplacement du projet")), "laPlace");        // French, no key
    add(new QLabel(QStringLiteral("manual_against_0_Enveloppe[de]")), "laRaw"); // key without text
    add(new QCheckBox(QStringLiteral("bbGo")), "cbIdent");                      // identifier
    add(new QLineEdit(QStringLiteral("-1.00")), "edMarker")->setProperty("alignment", int(Qt::AlignRight));
    add(new QLabel(QStringLiteral("###.##")), "laMarker");
    auto* narrow = static_cast<QLineEdit*>(add(new QLineEdit(QStringLiteral("60.00")), "edNarrow"));
    narrow->setAlignment(Qt::AlignRight);
    narrow->setFixedWidth(28);
    add(new QLineEdit(QStringLiteral("2.40")), "edLeft");                        // number left-aligned

    auto* grid = static_cast<QTableView*>(add(new QTableView, "grMaterials"));
    auto* model = new QStandardItemModel(1, 2, grid);
    model->setHorizontalHeaderLabels({QStringLiteral("Conductivity"), QStringLiteral("Projekt")});
    model->setItem(0, 0, new QStandardItem(QStringLiteral("0.040")));
    grid->setModel(model);
    grid->setColumnWidth(0, 200);
    grid->setColumnWidth(1, 200);

    // A label pushed beyond the window's right edge.
    auto* outside = new QLabel(QStringLiteral("Standort"), &window);
    outside->setObjectName(QStringLiteral("la__Place"));
    outside->setGeometry(280, 5, 100, 20);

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
    EXPECT_EQ(g.size(), f.size() - 2) << g.join(u'\n').toStdString();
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
    auto* hidden = new QLabel(QStringLiteral("Projet"), second);
    hidden->setObjectName(QStringLiteral("la__Proj"));
    hidden->move(5, 5);

    QStringList f = Audit();
    EXPECT_TRUE(Has(f, QStringLiteral("la__Proj: \"Projet\""))) << f.join(u'\n').toStdString();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(Has(f, QStringLiteral("tab row")));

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
    nothing->setObjectName(QStringLiteral("rbFirst"));
    auto* pictured = new QRadioButton;
    pictured->setObjectName(QStringLiteral("rbSecond"));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imSecond"));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    picture->setPixmap(pixmap);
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
    EXPECT_FALSE(Has(f, QStringLiteral("the title")));

    // A title the window's bar cannot show whole.
    window.setWindowTitle(QStringLiteral("Beispiel ") + QString(60, u'x'));
    f = testsupport::AuditWindow(&window, *tr);
    EXPECT_TRUE(Has(f, QStringLiteral("cut: fmSample.fmSample: the title"))) << f.join(u'\n').toStdString();
}

} // namespace
