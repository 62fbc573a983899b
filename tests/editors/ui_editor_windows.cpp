// Every editor window as a user meets it on the sample house: the size it
// opens with, and edits that must reach the project.
#include "ui_person.h"
#include "ui_sample_fixture.h"

#include "editors/uHVDragObject.h"
#include "editors/uNumericEdit.h"
#include "editors/ufmGlazingCombo.h"
#include "libraries/uGlazings.h"
#include "envelope/uElemEnveloppe.h"
#include "libraries/uComposites.h"
#include "zones/uElemZoneHeated.h"
#include "editors/ufmEditMaterials.h"
#include "editors/ufmGlazings.h"
#include "editors/ufmMatComposite.h"
#include "editors/ufmMaterialSearch.h"
#include "editors/ufmMaterials.h"
#include "editors/ufmMeteos.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <QAbstractItemView>
#include <QAction>
#include <QImage>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QMetaProperty>

namespace {

// Returns null both when the element is null and when its editor is not a TfmElement, since
// dynamic_cast yields null on a type mismatch; the tests assert on that null instead of crashing.
TfmElement* EditorOf(TElement* e) { return e ? dynamic_cast<TfmElement*>(e->Editor()) : nullptr; }

// Wraps each string as its own Variant inside one list Variant, so a list-valued property can be
// set in a single SetValue call; for example {"a", "b"} becomes a two-item list.
Variant Texts(const QStringList& items)
{
    std::vector<Variant> list;
    for (const QString& s : items)
        list.emplace_back(s);
    return Variant(std::move(list));
}

// Builds a list Variant from numbers the same way; {0.3, 0.1} gives a two-item list, one number
// per layer.
Variant Reals(std::initializer_list<double> items)
{
    std::vector<Variant> list;
    for (double x : items)
        list.emplace_back(x);
    return Variant(std::move(list));
}

// Notes every key a window hands to the translator with the text the window
// carries for it (the text shown when the dictionary lacks the key).
struct TKeyUse {
    // Keys are stored lower-cased, and each key maps its texts to where they were seen; a key with
    // two entries is one that two windows show with different texts, and inserting the same text
    // again only replaces its location.
    QMap<QString, QMap<QString, QString>> texts;   // key -> text -> where
    void Add(const QString& key, const QString& text, const QString& where)
    {
        if (!text.isEmpty())   // the dictionary finds keys without regard to case
            texts[key.toLower()].insert(text, where);
    }
};

// A translator extension that records what it sees; HandlesComponent returns false on every path,
// so it declines every component it is shown.
class TKeyRecorder : public TTranslaterExtension {
public:
    // Holds a reference to the caller's TKeyUse, not a copy, so everything it records lands in the
    // test's own collection.
    TKeyRecorder(TTranslater* tr, TKeyUse& use) : TTranslaterExtension(tr, QString()), m_use(use) {}
    bool HandlesComponent(QObject* c, const QString& key) override
    {
        // With no key there is nothing to tie a text to, so the component is skipped.
        if (key.isEmpty())
            return false;
        // The translator's path at the moment of the call tells which window and control a text
        // came from when the report lists duplicates.
        const QString where = Translator()->Path();
        // Any widget's tooltip is recorded under the key plus "_hint" before the type-specific
        // text, so one button can add both "key" and "key_hint".
        if (auto* w = qobject_cast<QWidget*>(c))
            m_use.Add(key + QStringLiteral("_hint"), w->toolTip(), where);
        // The else-if chain takes the first type that matches, so QMenu and the others are tried
        // before the bare-QWidget fallback at the end.
        if (auto* a = qobject_cast<QAction*>(c))
            m_use.Add(key, a->text(), where);
        else if (auto* m = qobject_cast<QMenu*>(c))
            m_use.Add(key, m->title(), where);
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            m_use.Add(key, b->text(), where);
        else if (auto* l = qobject_cast<QLabel*>(c))
            m_use.Add(key, l->text(), where);
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            m_use.Add(key, g->title(), where);
        else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            // Each combo entry gets its own indexed key; for key "cb", item 2 is recorded as
            // "cb_items_2".
            for (int i = 0; i < combo->count(); ++i)
                m_use.Add(key + QStringLiteral("_items_") + QString::number(i), combo->itemText(i), where);
        } else if (auto* page = qobject_cast<QWidget*>(c)) {
            // A plain widget only counts as a tab page when its parent is a QStackedWidget whose
            // parent is a QTabWidget, which is how QTabWidget holds its pages; the tab's caption
            // is then the text.
            auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
            auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
            if (tabs && tabs->indexOf(page) >= 0)
                m_use.Add(key, tabs->tabText(tabs->indexOf(page)), where);
        }
        // Returning false whatever was recorded lets the component be handled as if the recorder
        // were not there.
        return false;
    }

private:
    TKeyUse& m_use;
};

} // namespace

TEST_F(SampleEditorsTest, EveryEditorOpensAtLeastAtWhatItsControlsNeed)
{
    // availableGeometry leaves out the space the desktop reserves, such as task bars, so the
    // window is judged against the room it can really take.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (TElementType kind : kEditedKinds) {
        SCOPED_TRACE(ElementInfo(kind).Keyword);
        TElement* e = Open(kind);
        ASSERT_NE(e, nullptr);
        TfmElement* form = EditorOf(e);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        // The layouts settle before sizes are read, so the sizes compared are the ones a user
        // would see.
        QApplication::processEvents();   // the layouts settle as on a screen
        const QSize need = form->ContentMinimumSize();
        // Room is the screen less the frame decorations; for example a 1920x1040 screen with a
        // frame that adds 16x39 leaves 1904x1001 for the client.
        const QSize room = screen.size() - (form->frameGeometry().size() - form->geometry().size());
        // The need is the layout's own: at least the client's minimum plus
        // the bottom panel.
        EXPECT_GE(need.height(), form->ClientScroll()->widget()->minimumSizeHint().height());
        // The window must reach what its controls need, capped by the room: a need 900 wide on a
        // room 800 wide only requires a width of 800.
        EXPECT_GE(form->width(), std::min(need.width(), room.width()));
        EXPECT_GE(form->height(), std::min(need.height(), room.height()));
        EXPECT_LE(form->height(), room.height());
        EXPECT_TRUE(screen.contains(form->frameGeometry())) << form->frameGeometry().x() << ","
                                                            << form->frameGeometry().y();
        // Where the screen is too small, the controls are reached by scrolling;
        // otherwise there is nothing to scroll.
        QScrollBar* vertical = form->ClientScroll()->verticalScrollBar();
        QScrollBar* horizontal = form->ClientScroll()->horizontalScrollBar();
        // If either dimension does not fit, at least one scroll bar must have a range; the sum
        // being above zero accepts either bar.
        if (need.width() > room.width() || need.height() > room.height()) {
            EXPECT_GT(vertical->maximum() + horizontal->maximum(), 0);
        } else {
            EXPECT_EQ(vertical->maximum(), 0) << need.width() << "x" << need.height();
            EXPECT_EQ(horizontal->maximum(), 0) << need.width() << "x" << need.height();
            EXPECT_FALSE(vertical->isVisible());
            EXPECT_FALSE(horizontal->isVisible());
        }
        // HELVORA_GRAB_DIR=folder keeps a picture of each window as it opens.
        if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty()) {
            const QString name = grabs + QStringLiteral("/editor-") + QString::fromLatin1(ElementInfo(kind).Keyword).toLower();
            form->grab().save(name + QStringLiteral(".png"));
            // The first tab is already in the picture taken above, so the loop starts at page 1,
            // and page 0 is restored afterwards so the checks below see the window as it opened.
            if (auto* pages = form->findChild<QTabWidget*>()) {
                for (int i = 1; i < pages->count(); ++i) {
                    pages->setCurrentIndex(i);
                    QApplication::processEvents();
                    form->grab().save(name + QStringLiteral("-") + QString::number(i) + QStringLiteral(".png"));
                }
                pages->setCurrentIndex(0);
            }
            if (auto* wall = dynamic_cast<TElemEnveloppe*>(e); wall && kind == eltElemEnvWalls) {
                // The wall-layer editor over the wall's layers.
                TWallLayersEditor layers(wall);
                layers.form.show();
                QApplication::processEvents();
                layers.form.grab().save(name + QStringLiteral("-layers.png"));
            }
        }
        // A disabled field or button looks disabled, whatever colour it has when enabled;
        // a label shows no "&" of a shortcut it does not have.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // The application palette for this widget's class is the reference, so a disabled
            // control must use the standard disabled colours even if the editor recolours it while
            // enabled.
            const QPalette standard = QApplication::palette(w);
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)) {
                for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::WindowText})
                    EXPECT_EQ(w->palette().color(QPalette::Disabled, role), standard.color(QPalette::Disabled, role))
                        << w->objectName().toStdString();
            }
            // A label with a buddy may show a mnemonic, and in rich text "&" has another meaning,
            // so only plain labels without a buddy are checked; "&Nom" fails, while "R & D" passes
            // because a space follows the "&".
            if (auto* l = qobject_cast<QLabel*>(w); l && !l->buddy() && l->textFormat() != Qt::RichText) {
                EXPECT_FALSE(QRegularExpression(QStringLiteral("&\\w")).match(l->text()).hasMatch())
                    << l->objectName().toStdString() << " " << l->text().toStdString();
            }
        }
        form->close();
        // Runs the deletions queued by deleteLater before the next kind is opened.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SampleEditorsTest, LayersWithoutLibraryMaterialSurviveTheFixedUChoice)
{
    // The radio buttons that choose between a fixed and a calculated U have different object names
    // on walls and on the other items, so each case carries its own pair.
    struct Case {
        TElementType kind;
        const char* fixed;
        const char* calculated;
    };
    const Case cases[] = {
        {eltElemEnvWalls, "rg__U_ValueFixed", "rg__U_ValueCalc"},
        {eltElemItemDoor, "rg__Fixe__u_value", "rg__Calculated__u_value"},
        {eltElemItemPartSurf, "rg__Fixe__u_value", "rg__Calculated__u_value"},
        {eltElemItemIsolatedWall, "rg__Fixe__u_value", "rg__Calculated__u_value"},
        {eltElemItemStoreBox, "rg__Fixe__u_value", "rg__Calculated__u_value"},
    };
    // Two layer identifiers that are not in the material library, set as the element's layer
    // types.
    const Variant ids = Texts({QStringLiteral("Pierre inconnue"), QStringLiteral("ZZ-absent")});
    for (const Case& c : cases) {
        SCOPED_TRACE(ElementInfo(c.kind).Keyword);
        TElement* e = ElementOfKind(c.kind);
        ASSERT_NE(e, nullptr);
        const int types = e->PropertyIndex(QStringLiteral("U_Element_Type"));
        const int widths = e->PropertyIndex(QStringLiteral("U_Element_Width"));
        ASSERT_GE(types, 0);
        ASSERT_GE(widths, 0);
        e->SetValue(types, ids, false, false, false);
        // One width per layer, matching the two types set just above.
        e->SetValue(widths, Reals({0.3, 0.1}), false, false, false);
        e->OpenEditor();
        TfmElement* form = EditorOf(e);
        ASSERT_NE(form, nullptr);
        auto* fixed = form->findChild<QRadioButton*>(QLatin1String(c.fixed));
        auto* calculated = form->findChild<QRadioButton*>(QLatin1String(c.calculated));
        auto* u = form->findChild<TNumericEdit*>(QStringLiteral("enU_Value1"));
        ASSERT_TRUE(fixed && calculated && u);
        // Choosing fixed, typing a U, then going to calculated and back must leave both layers
        // untouched and keep the typed U.
        fixed->click();
        TypeInto(u, QStringLiteral("0.33"));
        calculated->click();
        fixed->click();
        EXPECT_EQ(e->EffectiveValue(types).count(), 2);
        EXPECT_EQ(e->EffectiveValue(types).at(0).toText(), QStringLiteral("Pierre inconnue"));
        EXPECT_EQ(e->EffectiveValue(types).at(1).toText(), QStringLiteral("ZZ-absent"));
        EXPECT_EQ(e->EffectiveValue(widths).count(), 2);
        EXPECT_NEAR(e->GetFloat(e->PropertyIndex(QStringLiteral("U_Value")), 0), 0.33, 1e-9);
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SampleEditorsTest, StoreyTypedInTheGridIsKeptWhenTheWindowCloses)
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    zone->OpenEditor();
    auto* form = dynamic_cast<TfmZoneHeated*>(EditorOf(zone));
    ASSERT_NE(form, nullptr);
    // The modified flag is cleared first, so the check after closing shows that the close itself
    // committed the edit.
    building->ClearModifiedTree();
    ASSERT_GT(form->gr__Levels->model()->rowCount(), 0);

    // Typed into the cell, the cell editor still open, then the window closed.
    const QModelIndex cell = form->gr__Levels->model()->index(0, 0);
    form->gr__Levels->setCurrentIndex(cell);
    form->gr__Levels->edit(cell);
    // The open cell editor is a child of the grid's viewport, so it can be found there while it is
    // still open.
    auto* editor = form->gr__Levels->viewport()->findChild<QWidget*>();
    ASSERT_NE(editor, nullptr);
    // Sets the editor's user property, its value, without committing it, so only closing the
    // window can carry the 3.35 into the zone.
    editor->setProperty(editor->metaObject()->userProperty().name(), 3.35);
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_DOUBLE_EQ(zone->GetLevelHeight(0), 3.35);
    EXPECT_TRUE(building->IsTreeModified());

    // A value confirmed in the grid but the row not posted.
    zone->OpenEditor();
    form = dynamic_cast<TfmZoneHeated*>(EditorOf(zone));
    ASSERT_NE(form, nullptr);
    building->ClearModifiedTree();
    ASSERT_TRUE(form->LevelsSetValue(0, 0, 2.9));
    // A state other than Browse means the row still holds an edit that has not been posted.
    EXPECT_NE(form->LevelsState(), TfmZoneHeated::TLevelsState::Browse);
    TfmElement::PostPendingEditsOfAll();   // what the program does before a calculation
    EXPECT_DOUBLE_EQ(zone->GetLevelHeight(0), 2.9);
    EXPECT_TRUE(building->IsTreeModified());
    EXPECT_EQ(form->LevelsState(), TfmZoneHeated::TLevelsState::Browse);

    // An appended row left empty adds no storey.
    const int storeys = form->gr__Levels->model()->rowCount();
    // An empty row is appended and left as it is; after reopening, the row count must equal the
    // count before the append.
    form->LevelsAppend();
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    zone->OpenEditor();
    form = dynamic_cast<TfmZoneHeated*>(EditorOf(zone));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->gr__Levels->model()->rowCount(), storeys);
}

TEST_F(SampleEditorsTest, EveryKeyHasOneTextAndIsInTheDictionary)
{
    TKeyUse use;
    // Once installed, the recorder sees every key the translator is given while each window below
    // is built.
    Module().Translator().AddExtension(std::make_unique<TKeyRecorder>(&Module().Translator(), use));
    for (TElementType kind : kEditedKinds) {
        TElement* e = Open(kind);
        ASSERT_NE(e, nullptr) << ElementInfo(kind).Keyword;
        ASSERT_NE(EditorOf(e), nullptr) << ElementInfo(kind).Keyword;
        EditorOf(e)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        TfmMaterials materials(Module().Materials());
        TfmMatComposite composites(Module().Materials());
        TfmGlazings glazings(Module().Glazings());
        TfmMeteos meteos(Module().Meteos());
        TfmMaterialSearch search(&Module().Materials());
        TfmEditMaterials layers;
        if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty()) {
            const std::pair<QWidget*, const char*> windows[] = {
                {&materials, "materials"}, {&composites, "composites"}, {&glazings, "glazings"}, {&meteos, "meteos"}};
            for (const auto& [w, name] : windows) {
                w->show();
                QApplication::processEvents();
                w->grab().save(grabs + QStringLiteral("/library-") + QLatin1String(name) + QStringLiteral(".png"));
                w->hide();
            }
        }
    }
    // More than 100 keys shows that the recorder actually saw the windows, so an empty report
    // cannot pass by accident.
    ASSERT_GT(use.texts.size(), 100);

    TMemTable dictionary(QStringLiteral("dico"));
    dictionary.loadFromFile(testsupport::SourcePath(QStringLiteral("data/dico.kbm")));
    QSet<QString> known;
    const int ident = dictionary.fieldIndex(QStringLiteral("ident"));
    for (int r = 0; r < dictionary.rowCount(); ++r)
        known.insert(dictionary.asText(r, ident).toLower());

    QStringList twice, missing;
    for (auto it = use.texts.cbegin(); it != use.texts.cend(); ++it) {
        if (it->size() > 1) {
            QStringList uses;
            for (auto t = it->cbegin(); t != it->cend(); ++t)
                uses << t.value() + QStringLiteral(" \"") + t.key() + u'"';
            twice << it.key() + QStringLiteral(": ") + uses.join(QStringLiteral(" | "));
        }
        if (!known.contains(it.key().toLower()))
            missing << it.key() + QStringLiteral(" = ")
                           + QString(it->firstKey()).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.size() << " keys with two texts:\n"
                                 << twice.join(u'\n').toStdString();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " keys not in the dictionary:\n"
                                   << missing.join(u'\n').toStdString();
}

TEST_F(SampleEditorsTest, GlazingDropDownShowsNameUGgGpInColumns)
{
    for (TElementType kind : {eltElemItemWindow, eltElemItemWinColl, eltElemItemIsolatedWall, eltElemSolarCaptor}) {
        SCOPED_TRACE(ElementInfo(kind).Keyword);
        TElement* e = Open(kind);
        ASSERT_NE(e, nullptr);
        auto* combo = EditorOf(e)->findChild<TGlazingCombo*>();
        ASSERT_NE(combo, nullptr);
        QAbstractItemModel* rows = combo->model();
        ASSERT_EQ(rows->columnCount(), 4);
        QStringList heads;
        for (int c = 0; c < 4; ++c)
            heads << rows->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(heads, (QStringList{QStringLiteral("Nom"), QString::fromUtf8("U [W/(m²·K)]"), QStringLiteral("Gg"),
                                      QStringLiteral("Gp")}));
        // At least one row beyond row 0 must exist; the loop starts at row 1, so row 0 is never
        // compared with a glazing.
        ASSERT_GT(combo->count(), 1);
        for (int r = 1; r < combo->count(); ++r) {
            // The item data holds the glazing's address as a quintptr, which is turned back into
            // the pointer here.
            auto* g = reinterpret_cast<TGlazing*>(combo->itemData(r).value<quintptr>());
            ASSERT_NE(g, nullptr);
            // The cells are parsed with the default locale, so they must be written with that
            // locale's decimal separator to compare equal to U, Gg and Gp.
            EXPECT_DOUBLE_EQ(QLocale().toDouble(rows->index(r, 1).data().toString()), g->U);
            EXPECT_DOUBLE_EQ(QLocale().toDouble(rows->index(r, 2).data().toString()), g->Gg);
            EXPECT_DOUBLE_EQ(QLocale().toDouble(rows->index(r, 3).data().toString()), g->Gp);
        }
        EditorOf(e)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(ElementPictures, EveryKindHasAPictureOfItsOwnAndLinkedOnesAreMarked)
{
    QList<QImage> seen;
    for (TElementType kind : kEditedKinds) {
        SCOPED_TRACE(ElementInfo(kind).Keyword);
        for (int size : {16, 32}) {
            const QPixmap own = ElementTypeIcon(kind).pixmap(size, size);
            ASSERT_FALSE(own.isNull());
            EXPECT_EQ(own.size(), QSize(size, size));
        }
        const QImage image = ElementTypeIcon(kind).pixmap(32, 32).toImage();
        // Drawn, not blank, and unlike the picture of any other kind.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(inked, 100);
        // Each picture is compared with those of every kind before it, so no two kinds share a
        // picture.
        for (const QImage& other : seen)
            EXPECT_NE(image, other);
        seen << image;
        const TElementInfo& row = ElementInfo(kind);
        // A linked picture is required to differ only for kinds whose info gives it a different
        // image index.
        if (row.LinkedImageIndex != row.ImageIndex) {
            EXPECT_NE(ElementTypeIcon(kind, true).pixmap(32, 32).toImage(), image);
        }
    }
}
