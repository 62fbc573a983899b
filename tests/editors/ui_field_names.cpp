// Each field read as a user reads it: the texts around it on the screen name
// it apart from every other field, the messages name it so, and a figure the
// program cannot form reads as not formed.
#include "ui_person.h"
#include "ui_sample_fixture.h"

#include "editors/uNumericEdit.h"
#include "editors/ufmItemLayered.h"
#include "editors/ufmZoneHeated.h"
#include "systems/uElemItemDoor.h"
#include "systems/uElemItemPartSurf.h"
#include "systems/uElemItemStoreBox.h"
#include "zones/uElemZoneHeated.h"
#include "uNormTables.h"
#include "uPropertyCaption.h"
#include "uTranslater.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>

#include <functional>

namespace {

const char* const kLanguages[] = {"fr", "de", "en", "it"};

// A label's text as one line, as it reads on the screen.
QString Shown(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || !label->isVisible())
        return QString();
    QString text = label->text();
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    text = text.simplified();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// The grid that lays a field out and the field's cell in it.
QGridLayout* CellOf(QWidget* field, int& row, int& column)
{
    for (QGridLayout* grid : field->parentWidget()->findChildren<QGridLayout*>()) {
        const int at = grid->indexOf(field);
        if (at < 0)
            continue;
        int rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        return grid;
    }
    return nullptr;
}

QWidget* At(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = row >= 0 && column >= 0 ? grid->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

// What a user reads around a field of a table: the text that begins its
// row, the heading over its column, and the unit right of it.
struct TReadAround {
    QString row, column, unit;
};

TReadAround ReadAround(QWidget* field)
{
    TReadAround read;
    int row = 0, column = 0;
    QGridLayout* grid = CellOf(field, row, column);
    if (!grid)
        return read;
    read.row = Shown(At(grid, row, 0));
    for (int r = row - 1; r >= 0 && read.column.isEmpty(); --r)
        read.column = Shown(At(grid, r, column));
    read.unit = Shown(At(grid, row, column + 1));
    return read;
}

class FieldNamesTest : public SampleEditorsTest {};

} // namespace

// The heated zone's intermittent heating is a table: a row for the length of
// the reduced period and one for its temperature, a column for the week day
// and one for the week-end, a unit right of each figure. Each of the four
// figures is named by what a user reads around it, in every language: its
// row, its column and its unit; no two alike, none by its unit alone. The
// load message and the check list name it so.
TEST_F(FieldNamesTest, TheIntermittentHeatingFiguresAreNamedByTheirRowColumnAndUnit)
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    Module().SetCalcType(4);   // EN 13790: the window shows intermittent heating
    zone->SetValue(zone->PropertyIndex(QStringLiteral("InterHeating")), 3, false, false, false);
    const char* const keys[] = {"IntToDay", "IntToWE", "IntTRedDay", "IntTRedWE"};
    const char* const fields[] = {"enIntT0Day", "enIntT0WE", "enIntTRedDay", "enIntTRedWE"};
    // What the German user reads for the week-end temperature.
    const QString germanWeekEnd = QStringLiteral(u"Minimaltemperatur / Solltemperatur, Wochenende (62 h) [°C]");
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        Module().Translator().SetLanguage(language);
        zone->OpenEditor();
        auto* form = dynamic_cast<TfmZoneHeated*>(zone->Editor());
        ASSERT_NE(form, nullptr);
        form->show();
        auto* pages = form->findChild<QTabWidget*>();
        ASSERT_NE(pages, nullptr);
        pages->setCurrentWidget(form->ts__IntermittentHeating);
        QApplication::processEvents();
        QSet<QString> names;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(keys[i]);
            auto* field = form->findChild<TNumericEdit*>(QLatin1String(fields[i]));
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->isVisible());
            const TReadAround read = ReadAround(field);
            ASSERT_FALSE(read.row.isEmpty());
            ASSERT_FALSE(read.column.isEmpty());
            ASSERT_FALSE(read.unit.isEmpty());
            const QString caption = PropertyCaption(*zone, QLatin1String(keys[i]));
            EXPECT_EQ(caption, read.row + QStringLiteral(", ") + read.column + u' ' + read.unit);
            EXPECT_EQ(form->PropertyCaption(zone->PropertyIndex(QLatin1String(keys[i]))), caption)
                << "the window's questions name it alike";
            names.insert(caption);
        }
        EXPECT_EQ(names.size(), 4) << "each figure named apart";
        if (language == 1) {
            EXPECT_TRUE(names.contains(germanWeekEnd)) << QStringList(names.values()).join(u'\n').toStdString();
        }
        if (language <= 1)
            GrabScreen(QStringLiteral("intermittent-heating-") + QLatin1String(kLanguages[language]));
        form->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // On the check list, in German.
    Module().Translator().SetLanguage(1);
    zone->SetValue(zone->PropertyIndex(QStringLiteral("IntTRedWE")), 1e300, false, false, false);
    QStringList errors;
    zone->Check(Module().CalcType(), &errors);
    EXPECT_EQ(errors.filter(QStringLiteral(u"\u201e") + germanWeekEnd + QStringLiteral(u"\u201c = 1e+300")).size(), 1)
        << errors.join(u'\n').toStdString();
    Module().SetCalcType(0);
    Module().Translator().SetLanguage(0);
}

namespace {

using MakeItem = std::function<TElement*(TElement*)>;

const std::pair<const char*, MakeItem> kLayeredItems[] = {
    {"door", [](TElement* p) { return TElement::Create<TElemItemDoor>(p, QStringLiteral("Porte")); }},
    {"surface", [](TElement* p) { return TElement::Create<TElemItemPartSurf>(p, QStringLiteral("Allège")); }},
    {"box", [](TElement* p) { return TElement::Create<TElemItemStoreBox>(p, QStringLiteral("Caisson")); }},
};

using LookAtItem = std::function<void(int language, const char* kind, TElement* item, TfmItemLayered* form)>;

// Each layered item under the UK method, in French and German, its window
// open on the given values; the item and its window go once looked at.
void LookAtEachLayeredItem(TdmHelvora& dm, TElement* wall, const std::vector<std::pair<const char*, Variant>>& values,
                           const LookAtItem& look)
{
    dm.SetCalcType(6);
    for (const int language : {0, 1}) {
        dm.Translator().SetLanguage(language);
        for (const auto& [kind, make] : kLayeredItems) {
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + kind);
            TElement* e = make(wall);
            for (const auto& [key, value] : values)
                e->SetValue(e->PropertyIndex(QLatin1String(key)), value, false, false, false);
            e->OpenEditor();
            auto* form = dynamic_cast<TfmItemLayered*>(e->Editor());
            ASSERT_NE(form, nullptr);
            form->show();
            QApplication::processEvents();
            look(language, kind, e, form);
            form->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            e->Delete();
        }
    }
    dm.SetCalcType(0);
    dm.Translator().SetLanguage(0);
}

} // namespace

// Under the UK method a door, a particular surface and a roller-shutter box
// show three heat-capacity boxes: the Cm1 entered, the one worked out from
// the layers, and Cm2. Each box a user types in is named by the label that
// begins its row, as in walls, and the messages name it so: the one that
// holds the value, not the group of three.
TEST_F(FieldNamesTest, TheHeatCapacityBoxesOfAnItemAreNamedApart)
{
    auto* wall = ElementOfKind(eltElemEnvWalls);
    ASSERT_NE(wall, nullptr);
    const std::vector<std::pair<const char*, Variant>> values{
        {"Area_B", Variant(2.0)}, {"U_Value", Variant(1.2)}, {"Cm", Variant(60.0)}, {"Cm2", Variant(1e300)}};
    LookAtEachLayeredItem(Module(), wall, values, [](int language, const char* kind, TElement* e, TfmItemLayered* form) {
        ASSERT_TRUE(form->enCm1->isVisible() && form->enCm2->isVisible());
        const QString cm1 = ReadAround(form->enCm1).row;
        const QString cm2 = ReadAround(form->enCm2).row;
        EXPECT_EQ(cm1, QStringLiteral("Cm1"));
        EXPECT_EQ(cm2, QStringLiteral("Cm2"));
        // Each with the unit right of its box, as the messages name it.
        EXPECT_EQ(ReadAround(form->enCm1).unit, QStringLiteral("[kJ/(m²·K)]"));
        EXPECT_EQ(ReadAround(form->enCm2).unit, QStringLiteral("[kJ/(m²·K)]"));
        EXPECT_EQ(PropertyCaption(*e, QStringLiteral("Cm")), cm1 + QStringLiteral(" [kJ/(m²·K)]"));
        EXPECT_EQ(PropertyCaption(*e, QStringLiteral("Cm2")), cm2 + QStringLiteral(" [kJ/(m²·K)]"));
        EXPECT_EQ(form->enCm1->Value(), 60);
        EXPECT_EQ(form->enCm2->text(), QStringLiteral("1e+300")) << "the box that holds it";
        QStringList errors;
        e->Check(6, &errors);
        const QString named = language == 0 ? QStringLiteral(u"«\u00a0Cm2 [kJ/(m²·K)]\u00a0» = 1e+300")
                                            : QStringLiteral(u"\u201eCm2 [kJ/(m²·K)]\u201c = 1e+300");
        EXPECT_EQ(errors.filter(named).size(), 1) << errors.join(u'\n').toStdString();
        if (QLatin1String(kind) == QLatin1String("door"))
            GrabScreen(QStringLiteral("door-cm-") + QLatin1String(kLanguages[language]));
    });
}

// An item whose U is computed from layers it does not have has no U: its
// global U and its U x b x area read "–" in every language, as a figure not
// formed, and a number again once the U is fixed.
TEST_F(FieldNamesTest, AnItemWithoutItsUShowsItsFiguresAsNotFormed)
{
    auto* wall = ElementOfKind(eltElemEnvWalls);
    ASSERT_NE(wall, nullptr);
    const std::vector<std::pair<const char*, Variant>> values{{"Area_B", Variant(2.0)},
                                                              {"U_Value", Variant(1.2)},
                                                              {"Length", Variant(1.0)},
                                                              {"U_Value_Lin", Variant(0.1)},
                                                              {"U_Element_calculated", Variant(1)}};
    LookAtEachLayeredItem(Module(), wall, values, [](int language, const char* kind, TElement* e, TfmItemLayered* form) {
        ASSERT_TRUE(form->encoeff_k_global->isVisible());
        EXPECT_TRUE(form->enU_Value1Calc->text().isEmpty()) << "no layers";
        EXPECT_EQ(form->encoeff_k_global->text(), QStringLiteral(u"\u2013"));
        EXPECT_EQ(form->enUxbxarea->text(), QStringLiteral(u"\u2013"));
        if (QLatin1String(kind) != QLatin1String("door"))
            GrabScreen(QStringLiteral("u-not-formed-") + QLatin1String(kind) + u'-' + QLatin1String(kLanguages[language]));
        // Fixed, the U and the figures worked out from it are formed.
        form->rg__Fixe__u_value->click();
        EXPECT_EQ(form->encoeff_k_global->Value(), RoundDigits(dynamic_cast<TElemItem*>(e)->ItemU(), 2));
        EXPECT_GT(form->encoeff_k_global->Value(), 1.2);
        EXPECT_NE(form->enUxbxarea->text(), QStringLiteral(u"\u2013"));
    });
}

namespace {

// Whether a window can show both properties at once (their calculation
// types meet). The zone's category is one choice per method: the window
// shows the Italian one or the UK one (on the UK pages) in place of the
// SIA one.
bool ShownTogether(const TPropertyInfo& a, const TPropertyInfo& b)
{
    const QSet<QString> oneCategoryPerMethod{QStringLiteral("Cat_Building"), QStringLiteral("DLGTypeBat"),
                                             QStringLiteral("SBEMBatType")};
    if (oneCategoryPerMethod.contains(a.Key) && oneCategoryPerMethod.contains(b.Key))
        return false;
    return a.NormSet == 0 || b.NormSet == 0 || (a.NormSet & b.NormSet) != 0;
}

// A choice that opens a figure (the option of a value entered, the box of a
// junction, fixed or computed U) is named as that figure.
bool ChoiceOf(const QString& choice, const QString& figure)
{
    return choice.compare(figure + QStringLiteral("Choice"), Qt::CaseInsensitive) == 0
           || choice.compare(figure + QStringLiteral("Checked"), Qt::CaseInsensitive) == 0
           || (choice == QLatin1String("U_Element_calculated") && figure == QLatin1String("U_Value"));
}

bool IsNumber(const TPropertyInfo& info)
{
    return info.Kind == pkInt || info.Kind == pkReal || info.Kind == pkRealList || info.Kind == pkIntList;
}

} // namespace

// Over the whole caption table, in every language: no two figures a window
// can show at once share a name in the messages (the inner and the outer
// window, the junctions with and without metal cladding, the heating and the
// cooling ECA list, the first and the last month, two powers of the Ticino
// form), so that a message says which of them it means.
TEST_F(FieldNamesTest, NoTwoFiguresOfOneWindowShareAName)
{
    QList<TElementType> kinds(std::begin(kEditedKinds), std::end(kEditedKinds));
    kinds << eltElemZoneRoof << eltElemZoneSerre << eltElemZoneDblSkin << eltElemZoneBassment;
    QStringList shared;
    int figures = 0;
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        for (const TElementType kind : std::as_const(kinds)) {
            TElement* e = ElementOfKind(kind);
            ASSERT_NE(e, nullptr) << kind;
            QHash<QString, QList<int>> byName;
            for (int i = 0; i < e->PropertyCount(); ++i)
                if (IsNumber(e->PropertyInfo(i)) && FindPropertyCaptionKey(e->ElementClass(), e->PropertyInfo(i).Key))
                    byName[PropertyCaption(*e, i)].append(i);
            figures += static_cast<int>(byName.size());
            for (auto it = byName.cbegin(); it != byName.cend(); ++it)
                for (const int a : it.value())
                    for (const int b : it.value()) {
                        const TPropertyInfo& x = e->PropertyInfo(a);
                        const TPropertyInfo& y = e->PropertyInfo(b);
                        if (a < b && ShownTogether(x, y) && !ChoiceOf(x.Key, y.Key) && !ChoiceOf(y.Key, x.Key))
                            shared << QStringLiteral("%1 %2: %3 and %4 are both \"%5\"")
                                          .arg(kLanguages[language], QLatin1String(e->ElementClass().Name), x.Key,
                                               y.Key, it.key());
                    }
        }
    }
    EXPECT_GT(figures, 1000);
    EXPECT_TRUE(shared.isEmpty()) << shared.size() << ":\n" << shared.join(u'\n').toStdString();
    // As the check list tells them, in German: the outer window's frame
    // fraction in per cent, a junction without metal cladding with its unit.
    Module().Translator().SetLanguage(1);
    const struct {
        TElementType Kind;
        const char* Key;
        int CalcType;
        const char16_t* Named;
    } told[] = {
        {eltElemItemWinColl, "Frm_Fraction2", 0, u"\u201eAussenfenster, Rahmenanteil [%]\u201c = 1e+302"},
        {eltElemZoneHeated, "SBEMJNCT_ROOF_WALL", 6,
         u"\u201eAnschlüsse ohne Metallverkleidung, Dach / Wand [W/(m·K)]\u201c = 1e+300"},
    };
    for (const auto& t : told) {
        TElement* e = ElementOfKind(t.Kind);
        ASSERT_NE(e, nullptr);
        e->SetValue(e->PropertyIndex(QLatin1String(t.Key)), 1e300, false, false, false);
        QStringList errors;
        e->Check(t.CalcType, &errors);
        EXPECT_EQ(errors.filter(QString::fromUtf16(t.Named)).size(), 1) << errors.join(u'\n').toStdString();
    }
    Module().Translator().SetLanguage(0);
}

namespace {

// The unit a window shows right of a field, as its own label ("[kWh/m²]",
// "%"); empty where none stands there.
QString UnitRightOf(QWidget* field)
{
    int row = 0, column = 0;
    QGridLayout* grid = CellOf(field, row, column);
    if (!grid)
        return QString();
    auto* label = qobject_cast<QLabel*>(At(grid, row, column + 1));
    if (!label || label->isHidden())
        return QString();
    const QString text = PlainCaptionText(label->text());
    static const QRegularExpression unit(QStringLiteral(u"^(\\[[^\\]]+\\]|%|[a-zA-Z°³²/·()]{1,10})$"));
    return unit.match(text).hasMatch() ? text : QString();
}

} // namespace

// Every figure a window shows with a unit is named by the messages with that
// unit, and a share the window shows in per cent is named in per cent: a
// message gives the value in the unit the user reads beside its field.
TEST_F(FieldNamesTest, EveryFigureIsNamedWithTheUnitItsWindowShows)
{
    QList<TElementType> kinds(std::begin(kEditedKinds), std::end(kEditedKinds));
    QStringList missing;
    QSet<QString> told;
    for (int language = 0; language < 4; ++language) {
        Module().Translator().SetLanguage(language);
        for (int calcType = 0; calcType < NormTypeCount; ++calcType) {
            Module().SetCalcType(calcType);
            for (const TElementType kind : std::as_const(kinds)) {
                TElement* e = Open(kind);
                ASSERT_NE(e, nullptr);
                auto* form = dynamic_cast<TfmElement*>(e->Editor());
                ASSERT_NE(form, nullptr);
                form->show();
                for (const TfmElement::TPropertyField& field : form->PropertyFields()) {
                    auto* edit = qobject_cast<TNumericEdit*>(field.Control);
                    if (!edit || !FieldShown(edit, form))
                        continue;
                    const int index = e->PropertyIndex(field.Key);
                    if (index < 0 || !FindPropertyCaptionKey(e->ElementClass(), field.Key))
                        continue;
                    const QString caption = PropertyCaption(*e, index);
                    QString unit = UnitRightOf(edit);
                    if (unit.isEmpty() && edit->ScaleValue() == 100 && !caption.contains(u'%')
                        && !caption.contains(QStringLiteral("[cm]")))
                        unit = QStringLiteral("%");
                    if (!unit.isEmpty() && !caption.contains(unit)) {
                        const QString line = QStringLiteral("%1 %2.%3: \"%4\", the window shows %5")
                                                 .arg(kLanguages[language], QLatin1String(e->ElementClass().Name),
                                                      field.Key, caption, unit);
                        if (!told.contains(line)) {
                            told.insert(line);
                            missing << line;
                        }
                    }
                }
                form->close();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    Module().SetCalcType(0);
    Module().Translator().SetLanguage(0);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << ":\n" << missing.join(u'\n').toStdString();
}

// A figure below what the check takes (-1 in a length, an area, a volume) is
// named by its caption with the value held and the limit, in French and
// German, as the lines of a figure not formed are: never "Surface <= 0 dans
// ..." nor a half-filled bridge.
TEST_F(FieldNamesTest, AFigureBelowItsLimitIsNamedWithItsValueAndTheLimit)
{
    struct TCase {
        TElementType Kind;
        const char* Key;
        int CalcType;
        const char* Limit;
        const char* Shown = "-1";       // -1 as the field shows it
        const char* GermanLimit = nullptr;   // where the limit has words
    };
    const TCase cases[] = {
        {eltElemItemDoor, "Area_B", 0, "> 0"},          {eltElemItemWindow, "Area_B", 0, "> 0"},
        {eltElemItemWindow, "NbObjects", 0, ">= 1"},    {eltElemItemWindow, "Length", 0, ">= 0"},
        {eltElemItemThermLin, "Length", 0, "> 0"},      {eltElemItemThermLin, "U_Value_Lin", 0, ">= -0.5"},
        {eltElemItemThermPt, "NbThermalPtBriges", 0, "> 0"},
        {eltElemItemStoreBox, "Length", 0, ">= 0"},     {eltElemItemWinColl, "Threshold", 0, "> 0"},
        {eltElemSolarStock, "Volume_net", 0, "> 0"},    {eltElemEnvWalls, "Area_B", 0, "> 0"},
        {eltElemSolarCaptor, "Area_B", 0, "> 0"},     {eltElemSysWind, "SBEMWindHub", 6, "> 0"},
        {eltElemSysHotWater, "Multiplier", 6, ">= 1, nombre entier", "-1", ">= 1, ganze Zahl"},
        // Figures that cannot be below 0, and a fixed U.
        {eltElemItemWindow, "Frm_Fraction", 0, ">= 0", "-100"}, {eltElemItemWindow, "Frm_U_Value", 0, ">= 0"},
        {eltElemItemWindow, "Crtn_Fraction", 4, ">= 0", "-100"}, {eltElemItemDoor, "U_Value", 0, "> 0"},
        {eltElemZoneHeated, "People", 0, ">= 0"},       {eltElemZoneHeated, "Water_Needs", 4, ">= 0"},
        {eltElemZoneHeated, "Recovery_Eff", 0, ">= 0", "-100"},
        {eltElemEnvWalls, "Length", 4, ">= 0"},       {eltElemItemWindow, "Shd_Factor", 0, ">= 0", "-100"},
        {eltElemZoneHeated, "SBEMQ50Inf", 6, ">= 0"},  {eltElemItemWindow, "SBEMWindowRatio", 6, ">= 0"},
    };
    for (const TCase& c : cases) {
        TElement* e = ElementOfKind(c.Kind);
        ASSERT_NE(e, nullptr) << c.Key;
        const int index = e->PropertyIndex(QLatin1String(c.Key));
        ASSERT_GE(index, 0) << c.Key;
        const Variant held = e->EffectiveValue(index);
        e->SetValue(index, e->PropertyInfo(index).Kind == pkInt ? Variant(-1) : Variant(-1.0), false, false, false);
        Module().SetCalcType(c.CalcType);
        for (const int language : {0, 1}) {
            SCOPED_TRACE(std::string(kLanguages[language]) + " " + e->ElementClass().Name + "." + c.Key);
            Module().Translator().SetLanguage(language);
            const QString caption = PropertyCaption(*e, index);
            const QString limit = QLatin1String(language == 1 && c.GermanLimit ? c.GermanLimit : c.Limit);
            const QString shown = QLatin1String(c.Shown);
            const QString line = language == 0
                ? QStringLiteral(u"«\u00a0%1\u00a0» = %3\u00a0; la valeur doit être %2.").arg(caption, limit, shown)
                : QStringLiteral(u"„%1“ = %3; der Wert muss %2 sein.").arg(caption, limit, shown);
            QStringList errors;
            e->Check(c.CalcType, &errors);
            EXPECT_EQ(errors.filter(line).size(), 1) << line.toStdString() << "\n" << errors.join(u'\n').toStdString();
        }
        e->SetValue(index, held, false, false, false);
    }
    Module().SetCalcType(0);
    Module().Translator().SetLanguage(0);
}

// Figures that no field holds are named as the window shows them: the
// storeys' table by its column, the area left to a wall by its caption.
TEST_F(FieldNamesTest, AFigureNoFieldHoldsIsNamedAsItsWindowShowsIt)
{
    auto* zone = dynamic_cast<TElemZoneHeated*>(ElementOfKind(eltElemZoneHeated));
    auto* wall = dynamic_cast<TElemEnveloppe*>(ElementOfKind(eltElemEnvWalls));
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(wall, nullptr);
    const int areas = zone->PropertyIndex(QStringLiteral("ALevelsArea_B"));
    const int heights = zone->PropertyIndex(QStringLiteral("AlevelsHeight"));
    const int wallArea = wall->PropertyIndex(QStringLiteral("Area_B"));
    ASSERT_GE(areas, 0);
    ASSERT_GE(heights, 0);
    const Variant heldAreas = zone->EffectiveValue(areas);
    const Variant heldHeights = zone->EffectiveValue(heights);
    const Variant heldWallArea = wall->EffectiveValue(wallArea);
    const auto list = [](std::initializer_list<double> xs) {
        std::vector<Variant> items;
        for (const double x : xs)
            items.push_back(Variant(x));
        return Variant(items);
    };
    struct TCase {
        std::function<void()> Set;
        TElement* Element;
        const char16_t* French;   // the line without its element's name
        const char16_t* German;
    };
    const TCase cases[] = {
        {[&] { zone->SetValue(areas, list({-1, 120}), false, false, false); }, zone,
         u"«\u00a0SRE0 [m²]\u00a0» = -1\u00a0; la valeur doit être >= 0.", u"„EBF0 [m²]“ = -1; der Wert muss >= 0 sein."},
        {[&] { zone->SetValue(heights, list({-1}), false, false, false); }, zone,
         u"«\u00a0Hauteur étage [m]\u00a0» = -1\u00a0; la valeur doit être >= 0.",
         u"„Geschosshöhe [m]“ = -1; der Wert muss >= 0 sein."},
        {[&] { zone->SetValue(areas, list({0}), false, false, false); }, zone,
         u"«\u00a0SRE0 [m²]\u00a0» = 0\u00a0; la valeur doit être > 0.", u"„EBF0 [m²]“ = 0; der Wert muss > 0 sein."},
        {[&] { zone->SetValue(heights, list({0}), false, false, false); }, zone,
         u"«\u00a0Volume net V [m³]\u00a0» = 0\u00a0; la valeur doit être > 0.",
         u"„Nettovolumen V [m³]“ = 0; der Wert muss > 0 sein."},
        {[&] { wall->SetValue(wallArea, Variant(0.001), false, false, false); }, wall,
         u"«\u00a0Surface restante [m²]\u00a0» = ", u"„Restfläche [m²]“ = "},
    };
    for (const TCase& c : cases) {
        zone->SetValue(areas, heldAreas, false, false, false);
        zone->SetValue(heights, heldHeights, false, false, false);
        wall->SetValue(wallArea, heldWallArea, false, false, false);
        c.Set();
        for (const int language : {0, 1}) {
            Module().Translator().SetLanguage(language);
            const QString line = QString::fromUtf16(language == 0 ? c.French : c.German);
            SCOPED_TRACE(line.toStdString());
            QStringList errors;
            c.Element->Check(0, &errors);
            EXPECT_EQ(errors.filter(line).size(), 1) << errors.join(u'\n').toStdString();
        }
    }
    zone->SetValue(areas, heldAreas, false, false, false);
    zone->SetValue(heights, heldHeights, false, false, false);
    wall->SetValue(wallArea, heldWallArea, false, false, false);
    Module().Translator().SetLanguage(0);
}
