// The element block of project files: round trip, escaping and file
// versions, value texts with models, legacy keys, and bad input.
#include "test_element_kinds.h"

#include "uErrors.h"
#include "uHelpers.h"
#include "uImportMarks.h"

#include <QTemporaryDir>

#include "TestSupport.h"

namespace {

// A zone kind whose copy leaves out its own values.
class TPartialCopyZone : public TTestZone {
    HV_ELEMENT_CLASS(TPartialCopyZone, TTestZone, eltElemZoneHeated)
public:
    void CopyPropertiesTo(TElement* destination) const override { TElement::CopyPropertiesTo(destination); }
protected:
    TPartialCopyZone() = default;
};
HV_DEFINE_ELEMENT_CLASS(TPartialCopyZone, TTestZone)

class ElementBlockTest : public ElementTest {
protected:
    // Models, instances with inherited and own values, a trash, links and
    // texts that need escaping.
    void BuildProject()
    {
        NewRoot(QStringLiteral("Maison\tà 50%"));
        TModelElement* zoneModel =
            core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("Bureau"));
        zoneModel->Model()->SetValue(TTestZone::piArea, 120.5, false, false, false);
        zoneModel->Model()->SetValue(TTestZone::piLabel, QStringLiteral("a,b;\"c\"\r\nd"), false,
                                     false, false);
        TModelElement* windowModel =
            core->Models().NewModel(TTestWindow::StaticClass(), QStringLiteral("Fenêtre type"));
        windowModel->Model()->SetValue(TTestWindow::piGlazing, QStringLiteral("{ABC-1}"), false,
                                       false, false);

        TElement* office = TElement::CreateFromModel(root, zoneModel->Model(), QStringLiteral("Office"));
        office->SetValue(TTestZone::piCategory, 4, false, false, false);   // own value
        office->SetValue(TTestZone::piLabel, QStringLiteral("."), false, false, false);
        TTestZone* flat = TElement::Create<TTestZone>(root, QStringLiteral("Flat"));
        flat->SetValue(TTestZone::piLevels, RealArray({2.4, 2.75, 3}), false, false, false);
        flat->SetValue(TTestZone::piTags, TextArray({"x", "", "y"}), false, false, false);
        flat->SetValue(TTestZone::piArea, 88.125, false, false, false);
        TTestWall* wall = TElement::Create<TTestWall>(office, QStringLiteral("Mur est"));
        wall->SetLink(flat);
        TElement* window = TElement::CreateFromModel(wall, windowModel->Model(), QString());
        window->SetValue(TElemItem::piArea_B, 1.5, false, false, false);
        TElement::Create<TTestWall>(flat, QStringLiteral("Old wall"))->MoveToTrash();
        TTestZone* gone = TElement::Create<TTestZone>(root, QStringLiteral("Gone"));
        TElement::Create<TTestWall>(gone, QStringLiteral("Inside gone"));
        gone->MoveToTrash();
    }
};

TEST_F(ElementBlockTest, WriteReadWriteIsByteIdentical)
{
    BuildProject();
    const QString first = WriteAll(root);
    const QByteArray firstBytes = EncodeCp1252(first);

    // A fresh program state reads it back.
    delete root;
    root = nullptr;
    core->Models().Clear();
    core->ClearGuidRegistry();
    root = ReadAll(DecodeCp1252(firstBytes), 2);
    ASSERT_NE(root, nullptr);
    core->SetBuilding(root);

    EXPECT_EQ(EncodeCp1252(WriteAll(root)), firstBytes);

    // What was read, as the getters see it.
    EXPECT_EQ(root->Name(), QStringLiteral("Maison\tà 50%"));
    auto* office = static_cast<TTestZone*>(root->FindByName(QStringLiteral("Office"), false));
    auto* flat = static_cast<TTestZone*>(root->FindByName(QStringLiteral("Flat"), false));
    ASSERT_TRUE(office && flat);
    ASSERT_NE(office->Model(), nullptr);
    EXPECT_EQ(office->Model()->Instances(), QList<TElement*>{office});
    EXPECT_DOUBLE_EQ(office->GetArea(), 120.5);
    EXPECT_TRUE(office->Cell(TTestZone::piArea).Inherited);
    EXPECT_EQ(office->GetCategory(), 4);
    EXPECT_EQ(office->GetLabel(), QStringLiteral("."));
    EXPECT_EQ(office->Model()->EffectiveValue(TTestZone::piLabel).toText(),
              QStringLiteral("a,b;\"c\"\r\nd"));
    EXPECT_DOUBLE_EQ(flat->GetArea(), 88.125);
    EXPECT_EQ(flat->GetList(TTestZone::piTags, Variant()).count(), 2);   // empty texts dropped
    EXPECT_EQ(office->Child(0)->Link(), flat);
    EXPECT_EQ(flat->TrashList().size(), 1);
    ASSERT_EQ(root->TrashList().size(), 1);
    EXPECT_EQ(root->TrashList().first()->ChildCount(), 1);
    EXPECT_FALSE(root->IsTreeModified());
    EXPECT_EQ(core->GuidCount(), 8);
}

// A text value with a space at either end is written so that the reader,
// which trims the blanks around a value, reads it as it was: what is read is
// what the next save writes. A name bears no blank at its ends.
TEST_F(ElementBlockTest, ValuesWithSpacesAtTheirEndsReadBackAsWritten)
{
    NewRoot();
    const QString values[] = {QStringLiteral("Mur "), QStringLiteral(" Mur"), QStringLiteral("te\t "),
                              QStringLiteral(" "), QStringLiteral("a  b")};
    const QString names[] = {QStringLiteral("Mur"), QStringLiteral("Mur"), QStringLiteral("te"), QString(),
                             QStringLiteral("a  b")};
    for (const QString& value : values)
        TElement::Create<TTestZone>(root, value)->SetValue(TTestZone::piLabel, value, false, false, false);
    const QString first = WriteAll(root);
    EXPECT_TRUE(first.contains(QStringLiteral("    Label            = Mur%x20\r\n"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("    Label            = te%t%x20\r\n"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("    Name             = te\r\n"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("    Name             = a  b\r\n"))) << first.toStdString();

    delete root;
    root = nullptr;
    core->ClearGuidRegistry();
    root = ReadAll(first, 2);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildCount(), int(std::size(values)));
    for (int i = 0; i < root->ChildCount(); ++i) {
        EXPECT_EQ(root->Child(i)->Name(), names[i]);
        EXPECT_EQ(static_cast<TTestZone*>(root->Child(i))->GetLabel(), values[i]);
    }
    EXPECT_EQ(WriteAll(root), first);
    EXPECT_TRUE(core->Warnings().isEmpty()) << core->Warnings().join(u'\n').toStdString();
}

// A text value with characters that Windows-1252 has no byte for reads back
// from the file's bytes as it was; a text that only looks like their escape
// stays the text it is.
TEST_F(ElementBlockTest, TextsBeyondTheCodePageReadBackAsWritten)
{
    NewRoot();
    const QString values[] = {QStringLiteral(u"ΔT 5 K"), QStringLiteral(u"€ ok, ΩΔ%"),
                              QStringLiteral(u"a😀b"), QStringLiteral("%u0394 %U0394"),
                              QStringLiteral(u"Δ ")};
    for (const QString& value : values)
        TElement::Create<TTestZone>(root, QStringLiteral("Z"))->SetValue(TTestZone::piLabel, value, false, false, false);
    const QString first = WriteAll(root);
    const QByteArray bytes = EncodeCp1252(first);
    EXPECT_TRUE(first.contains(QStringLiteral("    Label            = %u0394T 5 K\r\n"))) << first.toStdString();

    delete root;
    root = nullptr;
    core->ClearGuidRegistry();
    root = ReadAll(DecodeCp1252(bytes), 2);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildCount(), int(std::size(values)));
    for (int i = 0; i < root->ChildCount(); ++i)
        EXPECT_EQ(static_cast<TTestZone*>(root->Child(i))->GetLabel(), values[i]);
    EXPECT_EQ(EncodeCp1252(WriteAll(root)), bytes);
}

// A name that a file holds with blanks at its ends or a line break (escaped
// from version 2 on; a version-1 file holds "%" as it stands) is read as
// elements bear names, with a word that shows what the file held.
TEST_F(ElementBlockTest, NamesAreReadAsElementsBearThem)
{
    struct Row {
        int version;
        const char* text;
        QString name;
        bool told;
    };
    const Row rows[] = {
        {2, "Cave%x20", QStringLiteral("Cave"), true},
        {2, "%x20Cave", QStringLiteral("Cave"), true},
        {2, "Cave%t", QStringLiteral("Cave"), true},
        {2, "Ca%r%nve%r", QStringLiteral("Ca  ve"), true},
        {2, "Cave%%x20", QStringLiteral("Cave%x20"), false},
        {2, "Cave 50%%", QStringLiteral("Cave 50%"), false},
        {2, "Cave \xe9t\xe9", QStringLiteral(u"Cave été"), false},
        {1, "Cave%x20", QStringLiteral("Cave%x20"), false},
        {1, "Cave", QStringLiteral("Cave"), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.version << " " << r.text);
        core->ClearWarnings();
        root = ReadAll(QStringLiteral("BEGIN BUILDING\n  BEGIN ZHABIT\n    Name = ") + QString::fromLatin1(r.text)
                           + QStringLiteral("\n  END\nEND\n"),
                       r.version);
        ASSERT_EQ(root->ChildCount(), 1);
        EXPECT_EQ(root->Child(0)->Name(), r.name);
        if (r.told) {
            ASSERT_EQ(core->Warnings().size(), 1);
            EXPECT_TRUE(core->Warnings().first().startsWith(QStringLiteral(u"Le nom «\u00a0") + QString::fromLatin1(r.text)
                                                            + QStringLiteral(u"\u00a0» est lu «\u00a0") + r.name
                                                            + QStringLiteral(u"\u00a0»")))
                << core->Warnings().first().toStdString();
        } else {
            EXPECT_TRUE(core->Warnings().isEmpty()) << core->Warnings().join(u'\n').toStdString();
        }
        delete root;
        root = nullptr;
        core->ClearGuidRegistry();
    }
}

TEST_F(ElementBlockTest, BlockLayout)
{
    NewRoot(QStringLiteral("P"));
    TTestZone* zone = TElement::Create<TTestZone>(root, QStringLiteral("Z\t1"));
    zone->SetGuid(QStringLiteral("GUID-Z"));
    root->SetGuid(QStringLiteral("GUID-R"));
    zone->SetValue(TTestZone::piAVeryLongPropertyKey, 1.25, false, false, false);
    const QStringList lines = SplitLines(WriteAll(root));
    const QStringList expected = {
        "BEGIN BUILDING",
        "  guid             = GUID-R",
        "  status           = 0",
        "  WindowState      = -1",
        "  Name             = P",
        "  NormForCalculus  = 0",
        "  Station          = Lausanne",
        "  period_First_Month= 1",
        "  period_Last_Month= 12",
        "  BEGIN ZHABIT",
        "    guid             = GUID-Z",
        "    status           = 0",
        "    WindowState      = -1",
        "    Name             = Z%t1",
        "    Area             = 0",
        "    Label            = ",
        "    Category         = 1",
        "    Levels           = 2.5,2.5",
        "    Counts           = 1,2,3",
        "    Tags             = ",
        "    AVeryLongPropertyKey= 1.25",
        "  END",
        "END",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(ElementBlockTest, FileVersionOfTheStreamDecidesUnescaping)
{
    const QStringList block = {
        "  guid = G1",
        "  Name = a%tb%%c%x22",
        "  Label = %101",
        "END",
    };
    struct Case {
        int version;
        QString name;
        QString label;
    };
    const Case cases[] = {
        {2, "a\tb%c\"", "A"},
        {1, "a%tb%%c%x22", "%101"},
        {-1, "a%tb%%c%x22", "%101"},
    };
    for (const Case& c : cases) {
        core->SetFileVersion(2);   // the kept version of another file plays no part
        TBlockReader reader(block, c.version);
        std::unique_ptr<TElement> zone(
            TElement::CreateFromFile(TTestZone::StaticClass(), nullptr, reader, nullptr));
        EXPECT_EQ(zone->Name(), c.name) << c.version;
        EXPECT_EQ(static_cast<TTestZone*>(zone.get())->GetLabel(), c.label) << c.version;
    }
}

TEST_F(ElementBlockTest, ValueTextsWithAndWithoutModel)
{
    TModelElement* entry = core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("M"));
    entry->Model()->SetValue(TTestZone::piArea, 7.0, false, false, false);
    entry->Model()->SetValue(TTestZone::piLabel, QStringLiteral("model"), false, false, false);
    NewRoot();
    TElement* instance = TElement::CreateFromModel(root, entry->Model(), QStringLiteral("I"));
    TTestZone* plain = TElement::Create<TTestZone>(root, QStringLiteral("P"));

    struct Case {
        TElement* element;
        int property;
        QString read;        // text read from a file
        QString written;     // text written back
        bool inherited;
        QString label;       // getter afterwards (label cases)
        double area;         // getter afterwards (area cases)
    };
    const Case cases[] = {
        {instance, TTestZone::piLabel, ".", ".", true, "model", 0},
        {instance, TTestZone::piLabel, "..", "..", false, ".", 0},
        {instance, TTestZone::piLabel, "x", "x", false, "x", 0},
        {plain, TTestZone::piLabel, ".", ".", false, ".", 0},
        {plain, TTestZone::piLabel, "..", "..", false, "..", 0},
        {instance, TTestZone::piArea, ".", ".", true, "", 7},
        {instance, TTestZone::piArea, "abc", "0", false, "", 0},   // the default
        {plain, TTestZone::piArea, ".", "0", false, "", 0},
        {plain, TTestZone::piArea, "2.5", "2.5", false, "", 2.5},
    };
    for (const Case& c : cases) {
        auto* z = static_cast<TTestZone*>(c.element);
        z->ParseValue(c.property, c.read);
        const std::string what = (z->Name() + QLatin1Char(' ') + c.read).toStdString();
        EXPECT_EQ(z->ValueToText(c.property), c.written) << what;
        EXPECT_EQ(z->Cell(c.property).Inherited, c.inherited) << what;
        if (c.property == TTestZone::piLabel)
            EXPECT_EQ(z->GetLabel(), c.label) << what;
        else
            EXPECT_DOUBLE_EQ(z->GetArea(), c.area) << what;
    }
    // A text "." set on an instance does not survive a round trip as "..":
    // it is written as ".." and read back as ".".
    instance->SetValue(TTestZone::piLabel, QStringLiteral(".."), false, false, false);
    EXPECT_EQ(instance->ValueToText(TTestZone::piLabel), QStringLiteral(".."));
}

TEST_F(ElementBlockTest, SetterRuleAndInheritance)
{
    TModelElement* entry = core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("M"));
    TElement* model = entry->Model();
    model->SetValue(TTestZone::piArea, 50.0, false, false, false);
    NewRoot();
    auto* instance =
        static_cast<TTestZone*>(TElement::CreateFromModel(root, model, QStringLiteral("I")));
    EXPECT_DOUBLE_EQ(instance->GetArea(), 50);
    model->SetValue(TTestZone::piArea, 60.0, false, true, true);
    EXPECT_DOUBLE_EQ(instance->GetArea(), 60);

    instance->SetValue(TTestZone::piArea, 5.0, false, true, false);
    EXPECT_DOUBLE_EQ(instance->GetArea(), 5);
    instance->ReattachToModel();           // own values dropped
    EXPECT_DOUBLE_EQ(instance->GetArea(), 60);

    instance->DetachFromModel();           // values kept as own values
    EXPECT_EQ(instance->Model(), nullptr);
    EXPECT_TRUE(model->Instances().isEmpty());
    model->SetValue(TTestZone::piArea, 70.0, false, true, true);
    EXPECT_DOUBLE_EQ(instance->GetArea(), 60);

    // A kind that copies only part of its values keeps the others too.
    TElement* partialModel = core->Models().NewModel(TPartialCopyZone::StaticClass(), QStringLiteral("P"))->Model();
    partialModel->SetValue(TTestZone::piArea, 42.0, false, false, false);
    auto* partial = static_cast<TTestZone*>(TElement::CreateFromModel(root, partialModel, QStringLiteral("PI")));
    partial->DetachFromModel();
    EXPECT_DOUBLE_EQ(partial->GetArea(), 42);
    for (int i = 0; i < partial->PropertyCount(); ++i)
        EXPECT_FALSE(partial->Cell(i).Inherited) << i;

    // Inheriting without a model gives the getter's fallback; a setter stores
    // the value unchanged, a text that is no number reads as the fallback.
    instance->SetValue(TTestZone::piArea, Variant(), true, false, false);
    EXPECT_DOUBLE_EQ(instance->GetFloat(TTestZone::piArea, -3), -3);
    instance->SetValue(TTestZone::piArea, QStringLiteral("abc"), false, false, false);
    EXPECT_DOUBLE_EQ(instance->GetFloat(TTestZone::piArea, -4), -4);
    EXPECT_EQ(instance->EffectiveValue(TTestZone::piArea).toText(), QStringLiteral("abc"));

    // A list declared with a text default holds the parsed list.
    EXPECT_EQ(instance->Cell(TTestZone::piLevels).Value, RealArray({2.5, 2.5}));
    EXPECT_EQ(instance->PropertyInfo(TTestZone::piCounts).Default, IntArray({1, 2, 3}));
    EXPECT_EQ(instance->NormSet(TTestZone::piLabel), 3);
}

// A model never has a model: its block has no place for one. Files written
// while one could still be made open, the model taken without its model.
TEST_F(ElementBlockTest, AModelNeverHasAModel)
{
    TElement* outer = core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("A"))->Model();
    TElement* inner = core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("B"))->Model();
    inner->SetValue(TTestZone::piLabel, QStringLiteral("from B"), false, false, false);
    EXPECT_FALSE(outer->AttachToModel(inner));
    EXPECT_FALSE(inner->AttachToModel(inner));
    EXPECT_EQ(outer->Model(), nullptr);
    NewRoot();
    auto* zone = static_cast<TTestZone*>(TElement::CreateFromModel(root, inner, QStringLiteral("Z")));
    EXPECT_EQ(zone->GetLabel(), QStringLiteral("from B"));
    EXPECT_FALSE(zone->AttachToModel(TElement::Create<TTestZone>(root, QStringLiteral("not a model"))));
    EXPECT_EQ(zone->Model(), inner);
    EXPECT_FALSE(WriteAll(root).contains(QStringLiteral("ZHABIT = A")));

    delete root;
    root = nullptr;
    core->Models().Clear();
    root = ReadAll(QStringLiteral("BEGIN MODELS\n"
                                  "  BEGIN ZHABIT\n    Name = B\n    Label = from B\n  END\n"
                                  "  BEGIN ZHABIT = B\n    Name = A\n    Label = .\n    Area = 7\n  END\n"
                                  "END\n"
                                  "BEGIN BUILDING\n  Name = P\n  BEGIN ZHABIT = A\n    Name = Z\n  END\nEND\n"),
                   2);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(core->Models().Count(), 2);
    TElement* a = core->Models().Entry(1)->Model();
    EXPECT_EQ(a->Name(), QStringLiteral("A"));
    EXPECT_EQ(a->Model(), nullptr);
    EXPECT_DOUBLE_EQ(static_cast<TTestZone*>(a)->GetArea(), 7);
    EXPECT_EQ(root->Child(0)->Model(), a);
    ASSERT_EQ(core->Warnings().size(), 1);
    EXPECT_TRUE(core->Warnings().first().contains(QStringLiteral(u"«\u00a0A\u00a0»")));
}

TEST_F(ElementBlockTest, KeysMatchWithoutRegardToAsciiCase)
{
    const QStringList block = {
        "  GUID = g", "  NAME = n", "  area = 3.5", "  LABEL = l", "  Category = 2",
        "  levels = 1, 2", "  unknown = 1", "", "END",
    };
    TBlockReader reader(block, 2);
    std::unique_ptr<TElement> e(
        TElement::CreateFromFile(TTestZone::StaticClass(), nullptr, reader, nullptr));
    auto* zone = static_cast<TTestZone*>(e.get());
    EXPECT_EQ(zone->Name(), QStringLiteral("n"));
    EXPECT_EQ(zone->Guid(), QStringLiteral("g"));
    EXPECT_DOUBLE_EQ(zone->GetArea(), 3.5);
    EXPECT_EQ(zone->GetLabel(), QStringLiteral("l"));
    EXPECT_EQ(zone->GetCategory(), 2);
    EXPECT_EQ(zone->GetList(TTestZone::piLevels, Variant()), RealArray({1, 2}));
    EXPECT_FALSE(zone->Modified());
}

TEST_F(ElementBlockTest, LegacyKeys)
{
    struct Case {
        QString value;
        int kind;
        int sub;
    };
    const Case cases[] = {
        {"_CBL_NI", 2, 2}, {" _ter ", 1, 0}, {"_ Ter_p2", 1, 0}, {"_Ter_p2", 0, 0},
        {"_Bat", 4, 0}, {"nonsense", 0, 0},
    };
    for (const Case& c : cases) {
        TBlockReader reader({"  Against_P = 9", "  AGAINST = " + c.value, "END"}, 2);
        std::unique_ptr<TElement> wall(
            TElement::CreateFromFile(TTestWall::StaticClass(), nullptr, reader, nullptr));
        EXPECT_EQ(wall->GetInt(TTestWall::piAgainst_P, -1), c.kind) << c.value.toStdString();
        EXPECT_EQ(wall->GetInt(TTestWall::piAgainst_S, -1), c.sub) << c.value.toStdString();
    }

    NewRoot();
    struct PeriodCase {
        QString value;
        int first;
        int last;
    };
    const PeriodCase periods[] = {{"10, 4", 10, 4}, {"10", 10, 12}, {"", 1, 12}, {"3,", 3, 12}};
    for (const PeriodCase& p : periods) {
        root->InitProperties(false);
        EXPECT_TRUE(root->ReadLegacyPeriod(TTestRoot::piFirstMonth, TTestRoot::piLastMonth,
                                           QStringLiteral("Periode"), p.value));
        EXPECT_EQ(root->FirstHeatingMonth(), p.first) << p.value.toStdString();
        EXPECT_EQ(root->LastHeatingMonth(), p.last) << p.value.toStdString();
    }
    EXPECT_FALSE(root->ReadLegacyPeriod(TTestRoot::piFirstMonth, TTestRoot::piLastMonth,
                                        QStringLiteral("period"), QStringLiteral("1")));

    // The item's old key "area" reads into Area_B, written back as Area_B.
    TBlockReader reader({"  area = 2.5", "END"}, 2);
    std::unique_ptr<TElement> window(
        TElement::CreateFromFile(TTestWindow::StaticClass(), nullptr, reader, nullptr));
    EXPECT_DOUBLE_EQ(static_cast<TElemItem*>(window.get())->ItemArea(), 2.5);
    TBlockWriter w;
    window->WriteProperties(QString(), w);
    EXPECT_TRUE(w.Lines().contains(QStringLiteral("Area_B           = 2.5")));
}

TEST_F(ElementBlockTest, StatusAndGuidRepair)
{
    const QString text = QStringLiteral(
        "BEGIN BUILDING\n"
        "  guid = R\n"
        "  BEGIN ZHABIT\n"
        "    guid = SAME\n"
        "    Name = First\n"
        "  END\n"
        "  BEGIN zhabit\n"
        "    guid = same\n"
        "    Name = Second\n"
        "    status = -1\n"
        "    BEGIN ENVELOPPE_WALL\n"
        "      Name = Inside\n"
        "    END\n"
        "  END\n"
        "END\n");
    root = ReadAll(text, 2);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildCount(), 1);
    ASSERT_EQ(root->TrashList().size(), 1);
    TElement* first = root->Child(0);
    TElement* second = root->TrashList().first();
    EXPECT_EQ(first->Guid(), QStringLiteral("SAME"));
    EXPECT_NE(second->Guid().toUpper(), QStringLiteral("SAME"));   // repaired
    EXPECT_EQ(second->Guid().size(), 36);
    EXPECT_EQ(second->ChildCount(), 1);
    EXPECT_EQ(second->Child(0)->Guid().size(), 36);                // none given
    EXPECT_EQ(core->RegisteredGuid(QStringLiteral("same")), first);
    EXPECT_EQ(core->RegisteredGuid(second->Guid()), second);
}

TEST_F(ElementBlockTest, ModelNamedOnTheBeginLine)
{
    core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("bureau"));
    core->Models().NewModel(TTestWall::StaticClass(), QStringLiteral("Mur"));
    const QString text = QStringLiteral(
        "BEGIN BUILDING\n"
        "  BEGIN ZHABIT =  Bureau \n"
        "    Name = Bound\n"
        "    Area = .\n"
        "  END\n"
        "  BEGIN ZHABIT = Nobody\n"
        "    Name = Unbound\n"
        "    Area = .\n"
        "  END\n"
        "  BEGIN ZHABIT = Mur\n"
        "    Name = WrongKind\n"
        "    Area = .\n"
        "    Label = .\n"
        "  END\n"
        "END\n");
    root = ReadAll(text, 2);
    ASSERT_EQ(root->ChildCount(), 3);
    EXPECT_EQ(root->Child(0)->Model(), core->Models().Entry(0)->Model());
    EXPECT_TRUE(root->Child(0)->Cell(TTestZone::piArea).Inherited);
    EXPECT_EQ(root->Child(1)->Model(), nullptr);
    EXPECT_EQ(root->Child(1)->ValueToText(TTestZone::piArea), QStringLiteral("0"));

    // A model of another kind is not bound: a warning, plain values.
    TElement* wrong = root->Child(2);
    EXPECT_EQ(wrong->Model(), nullptr);
    EXPECT_TRUE(core->Models().Entry(1)->Model()->Instances().isEmpty());
    EXPECT_DOUBLE_EQ(static_cast<TTestZone*>(wrong)->GetArea(), 0);
    EXPECT_EQ(static_cast<TTestZone*>(wrong)->GetLabel(), QStringLiteral("."));
    ASSERT_EQ(core->Warnings().size(), 1);
    EXPECT_TRUE(core->Warnings().first().contains(QStringLiteral(u"«\u00a0Mur\u00a0»")));
    EXPECT_TRUE(core->Warnings().first().contains(QStringLiteral("test.bld, ligne 10")));
    EXPECT_FALSE(wrong->AttachToModel(core->Models().Entry(1)->Model()));
}

// A number that does not read (binary bytes in a thickness, a decimal comma)
// takes the value the file format gives it, and a load warning names the
// element, the key and the text read; numbers that read say nothing.
TEST_F(ElementBlockTest, UnreadableNumbersAreTold)
{
    struct Row {
        const char* key;
        QString text;
        const char* taken;
        QString shown;   // the text as the warning shows it; empty: no warning
    };
    const Row rows[] = {
        {"Area", QStringLiteral("12\x01\x02"), "0", QStringLiteral("12%x01%x02")},
        {"Area", QStringLiteral("1,5"), "0", QStringLiteral("1,5")},
        {"Area", QString(), "0", QString()},
        {"Area", QStringLiteral("."), "0", QString()},   // inherited, from a model the file lacks
        {"Area", QStringLiteral("2.25"), "2.25", QString()},
        {"Levels", QStringLiteral(u"2.5,0.1\u00fe\u00ff"), "2.5,0", QStringLiteral(u"2.5,0.1\u00fe\u00ff")},
        {"Levels", QStringLiteral("2.5\x03"), "2.5", QStringLiteral("2.5%x03")},
        {"Levels", QStringLiteral("2.5, 3"), "2.5,3", QString()},
        {"Category", QStringLiteral("4\x7f"), "1", QStringLiteral("4%x7F")},
        {"Counts", QStringLiteral("1,x,3"), "1,0,3", QStringLiteral("1,x,3")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << " " << r.text.toStdString());
        core->ClearWarnings();
        const QString key = QLatin1String(r.key);
        root = ReadAll(QStringLiteral("BEGIN BUILDING\n  BEGIN ZHABIT\n    Name = Z\n    ") + key
                           + QStringLiteral(" = ") + r.text + QStringLiteral("\n  END\nEND\n"),
                       2);
        ASSERT_EQ(root->ChildCount(), 1);
        TElement* zone = root->Child(0);
        EXPECT_EQ(zone->ValueToText(zone->Properties().IndexOf(key)), QLatin1String(r.taken));
        if (r.shown.isEmpty()) {
            EXPECT_TRUE(core->Warnings().isEmpty()) << core->Warnings().join(u'\n').toStdString();
        } else {
            ASSERT_EQ(core->Warnings().size(), 1);
            EXPECT_EQ(core->Warnings().first(),
                      QStringLiteral(u"Z\u00a0: la valeur «\u00a0") + r.shown + QStringLiteral(u"\u00a0» de ") + key
                          + QStringLiteral(u" n'est pas un nombre lisible\u00a0; elle est lue comme ")
                          + QLatin1String(r.taken) + QStringLiteral(" (test.bld, ligne 4)"));
        }
        // The value put in place waits for the user with the file's text.
        const QStringList mark = zone->ImportCheck();
        if (r.shown.isEmpty())
            EXPECT_TRUE(mark.isEmpty()) << mark.join(u',').toStdString();
        else
            EXPECT_EQ(mark, (QStringList{QLatin1String(ikUnreadable), key, r.shown, QLatin1String(r.taken)}));
        delete root;
        root = nullptr;
    }
}

// The values a reading put in place of unreadable ones: one line on the
// check list naming the element and each value put in place, written and
// read back as they are; the user's entry of a value settles it (a write of
// the program does not), his confirmation settles them all.
TEST_F(ElementBlockTest, ValuesPutInPlaceWaitUntilTheUserHasSeenThem)
{
    root = ReadAll(QStringLiteral("BEGIN BUILDING\n  BEGIN ZHABIT\n    Name = Z\n    Area = nan\n"
                                  "    Levels = 2.5,x\n    Area = 1e400\n  END\nEND\n"),
                   2);
    ASSERT_EQ(root->ChildCount(), 1);
    TElement* zone = root->Child(0);
    const QStringList read{QLatin1String(ikUnreadable), QStringLiteral("Levels"), QStringLiteral("2.5,x"),
                           QStringLiteral("2.5,0"), QStringLiteral("Area"), QStringLiteral("1e400"),
                           QStringLiteral("0")};
    ASSERT_EQ(zone->ImportChecks(), QList<QStringList>{read});
    QStringList lines = zone->ImportCheckMessages(0);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Z\u00a0: "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral(u"Area = 0 (le fichier\u00a0: «\u00a01e400\u00a0»)")))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral(u"Levels = 2.5,0 (le fichier\u00a0: «\u00a02.5,x\u00a0»)")))
        << lines.first().toStdString();

    TTestRoot* again = ReadAll(WriteAll(root), 2);
    ASSERT_EQ(again->ChildCount(), 1);
    EXPECT_EQ(again->Child(0)->ImportChecks(), QList<QStringList>{read});
    delete again;

    zone->SetValue(TTestZone::piArea, 0.0, false, false, false);   // the program's write
    EXPECT_EQ(zone->ImportChecks(), QList<QStringList>{read});
    zone->SetValue(TTestZone::piArea, 12.0, false, true, false);   // the user's
    ASSERT_EQ(zone->ImportChecks(), QList<QStringList>{read.first(4)});
    lines = zone->ImportCheckMessages(0);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.first().contains(QStringLiteral("Area"))) << lines.first().toStdString();
    zone->ClearModified();
    zone->ConfirmImportCheck();
    EXPECT_TRUE(zone->ImportChecks().isEmpty());
    EXPECT_TRUE(zone->ImportCheckMessages(0).isEmpty());
    EXPECT_TRUE(zone->Modified());
}

// A mark of values to confirm whose line does not read (a quote lost, no
// quotes, fewer details than its kind names) is told with its line, kept as
// the file holds it, and shown on the check list without blank figures until
// confirmed; a sound line reads as it was written.
TEST_F(ElementBlockTest, DamagedImportCheckLineIsToldAndKept)
{
    const QString sound = QStringLiteral(R"("Construction","","0.3","120","80")");
    struct Row {
        QString text;
        bool damaged;
    };
    const Row rows[] = {
        {sound, false},
        {QStringLiteral(R"("Construction","","0.3","120","80)"), true},     // the closing quote lost
        {QStringLiteral(R"("Construction","","0.3,"120","80")"), true},
        {QStringLiteral("Construction"), true},                              // no quotes
        {QStringLiteral(R"("Construction","")"), true},                      // figures missing
        {QStringLiteral(R"("Default","Area","")"), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        core->ClearWarnings();
        root = ReadAll(QStringLiteral("BEGIN BUILDING\n  BEGIN ZHABIT\n    Name = Z\n    ImportCheck = ") + r.text
                           + QStringLiteral("\n  END\nEND\n"),
                       2);
        ASSERT_EQ(root->ChildCount(), 1);
        TElement* zone = root->Child(0);
        const QStringList lines = zone->ImportCheckMessages(0);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_FALSE(lines.first().contains(QStringLiteral("=  "))) << lines.first().toStdString();
        if (r.damaged) {
            ASSERT_EQ(core->Warnings().size(), 1);
            EXPECT_TRUE(core->Warnings().first().contains(QStringLiteral("ImportCheck")));
            EXPECT_TRUE(core->Warnings().first().endsWith(QStringLiteral("(test.bld, ligne 4)")))
                << core->Warnings().first().toStdString();
            EXPECT_TRUE(lines.first().contains(r.text)) << lines.first().toStdString();
        } else {
            EXPECT_TRUE(core->Warnings().isEmpty()) << core->Warnings().join(u'\n').toStdString();
            EXPECT_TRUE(lines.first().contains(QStringLiteral("U = 0.3 W"))) << lines.first().toStdString();
        }
        // Written back, it reads the same; confirmed, it goes.
        const QList<QStringList> marks = zone->ImportChecks();
        TTestRoot* again = ReadAll(WriteAll(root), 2);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Child(0)->ImportChecks(), marks);
        delete again;
        zone->ConfirmImportCheck();
        EXPECT_TRUE(zone->ImportChecks().isEmpty());
        delete root;
        root = nullptr;
    }
}

// A mark that quotes a file's value holding control characters (a NUL among
// them), quotes, commas, the escape character or line breaks, written with
// the project and read again, is the mark it was: its kind and every detail,
// without a word.
TEST_F(ElementBlockTest, MarksQuotingAnyFileValueReadBackAsTheyWere)
{
    const QString nul(QChar(0));
    const QString odd = QStringLiteral("a") + nul + QStringLiteral("b\x01\"c\",d;%x00%\r\n\te\x7f\u00e9") + nul;
    const QList<QStringList> marks{
        {QLatin1String(ikDefault), QStringLiteral("U-VALUE"), odd, QStringLiteral("0.3")},
        {QLatin1String(ikComputed), QStringLiteral("HEAT-GEN-EFF"), nul, QStringLiteral("0.9"),
         QLatin1String(ikReasonSystem)},
        {QLatin1String(ikLibraryCopy), QLatin1String(lhUnread), QLatin1String(lkMaterial), QStringLiteral("{EPS-1}"),
         QString(), QStringLiteral("EPS") + nul, QStringLiteral("Conductivity"),
         QStringLiteral("0") + nul + QStringLiteral(".038"), QStringLiteral("0.031")},
        {QLatin1String(ikGlass), nul + QStringLiteral("Low-E"), QStringLiteral("Double")},
        {QLatin1String(ikStation), QStringLiteral("Lau") + nul, QStringLiteral("Milano")},
        {QLatin1String(ikUnreadable), QStringLiteral("Area"), QStringLiteral("%x00"), QStringLiteral("0")},
    };
    NewRoot();
    TElement* zone = TElement::Create<TTestZone>(root, QStringLiteral("Z"));
    for (const QStringList& mark : marks)
        zone->AddImportCheck(mark);
    const QString first = WriteAll(root);
    delete root;
    root = nullptr;
    core->ClearGuidRegistry();
    core->ClearWarnings();
    root = ReadAll(DecodeCp1252(EncodeCp1252(first)), 2);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildCount(), 1);
    const QList<QStringList> read = root->Child(0)->ImportChecks();
    ASSERT_EQ(read.size(), marks.size());
    for (qsizetype i = 0; i < marks.size(); ++i)
        EXPECT_EQ(read.at(i), marks.at(i)) << read.at(i).join(u'|').toStdString();
    EXPECT_TRUE(core->Warnings().isEmpty()) << core->Warnings().join(u'\n').toStdString();
    EXPECT_EQ(WriteAll(root), first);
}

TEST_F(ElementBlockTest, UnknownKeywordRaisesAndLeavesNoHalfBuiltChild)
{
    TModelElement* entry = core->Models().NewModel(TTestZone::StaticClass(), QStringLiteral("M"));
    const QString child = QStringLiteral(
        "  BEGIN ZHABIT = M\n"
        "    guid = Z2\n"
        "    Name = Broken\n"
        "    BEGIN ENVELOPPE_WALL\n"
        "      guid = W2\n"
        "    END\n"
        "    BEGIN GARAGE\n"
        "    END\n"
        "  END\n");
    NewRoot();
    TElement::Create<TTestZone>(root, QStringLiteral("Kept"));
    TBlockReader reader(SplitLines(QStringLiteral("  BEGIN ZHABIT\n    Name = Read\n  END\n") + child),
                        2, QStringLiteral("p.bld"));

    // Children read the way the building's import does: block by block.
    QString message;
    try {
        while (!reader.AtEnd()) {
            QString rest = TrimBlanks(reader.ReadLine());
            if (NextToken(rest, QStringLiteral(" ")) != QLatin1String("BEGIN"))
                continue;
            const QString keyword = TrimBlanks(NextToken(rest, QStringLiteral("=")));
            TModelElement* m = core->Models().FindByName(rest);
            TElement::CreateFromFile(*ElementClassOfKeyword(keyword), root, reader,
                                     m ? m->Model() : nullptr);
        }
    } catch (const EFormatError& e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral(u"Elément «\u00a0GARAGE\u00a0» inconnu (p.bld, ligne 10)"));
    QStringList names;
    for (TElement* e : root->Children())
        names << e->Name();
    EXPECT_EQ(names, (QStringList{"Kept", "Read"}));
    EXPECT_TRUE(entry->Model()->Instances().isEmpty());
    EXPECT_EQ(core->RegisteredGuid(QStringLiteral("W2")), nullptr);
}

TEST_F(ElementBlockTest, UnknownKeywordOfTheWholeProjectRaises)
{
    const QString text = QStringLiteral("BEGIN BUILDING\n  BEGIN ZHABIT\n    BEGIN XYZ\n");
    EXPECT_THROW(ReadAll(text, 2), EFormatError);
    EXPECT_EQ(core->GuidCount(), 0);
}

TEST_F(ElementBlockTest, AbsurdNestingIsRefusedNotOverflowed)
{
    QString text = QStringLiteral("BEGIN BUILDING\n");
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("BEGIN ZHABIT\n");
    EXPECT_THROW(ReadAll(text, 2), EFormatError);
    EXPECT_EQ(core->GuidCount(), 0);
}

TEST_F(ElementBlockTest, FileCutBeforeEndIsRefusedNamingFileAndLine)
{
    const QString text = QStringLiteral(
        "BEGIN BUILDING\n"
        "  Name = P\n"
        "  BEGIN ZHABIT\n"
        "    Name = Z\n"
        "    Area = 12\n");
    try {
        root = ReadAll(text, 2);
        ADD_FAILURE() << "a cut file was read";
    } catch (const EFormatError& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("(test.bld, ligne 5)"))) << e.message().toStdString();
    }
    EXPECT_EQ(core->GuidCount(), 0);
}

// A damaged BEGIN or END line inside a block (a changed letter, a NUL, a
// flipped bit) would move the blocks below it up a level: refused, naming
// the line.
TEST_F(ElementBlockTest, DamagedBlockLineIsRefusedNamingTheLine)
{
    const QStringList lines = {
        "FILE_VERSION=2",  "BEGIN BUILDING", "  Name = Maison",         "  BEGIN ZHABIT",
        "    Name = Logement", "    BEGIN ENVELOPPE_WALL", "      Name = Mur", "    END",
        "  END",           "  Name = Fin",   "END",
    };
    const struct {
        int line;
        QString text;
    } damages[] = {
        {4, QStringLiteral("  BEGlN ZHABIT")},
        {4, QStringLiteral("  BEG") + QChar(0) + QStringLiteral("IN ZHABIT")},
        {6, QStringLiteral("    BEGIN") + QChar(0x08) + QStringLiteral("ENVELOPPE_WALL")},
        {8, QStringLiteral("    EOD")},
        {9, QStringLiteral("  E")},
    };
    root = ReadAll(lines.join(u'\n'), 2);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), QStringLiteral("Fin"));
    delete root;
    root = nullptr;
    core->ClearGuidRegistry();
    for (const auto& d : damages) {
        SCOPED_TRACE(d.text.toStdString());
        QStringList damaged = lines;
        damaged[d.line - 1] = d.text;
        try {
            delete ReadAll(damaged.join(u'\n'), 2);
            ADD_FAILURE() << "damaged file read";
        } catch (const EFormatError& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("(test.bld, ligne %1)").arg(d.line)))
                << e.message().toStdString();
        }
        EXPECT_EQ(core->GuidCount(), 0);
    }
}

// The whole project cut after every line: only the whole file is read, every
// shorter one is refused or holds no building, and freeing what was read
// leaves no model instance, link or guid behind.
TEST_F(ElementBlockTest, ProjectCutAfterAnyLineIsReadOrRefusedCleanly)
{
    BuildProject();
    const QStringList lines = SplitLines(WriteAll(root));
    delete root;
    root = nullptr;
    core->Models().Clear();
    core->ClearGuidRegistry();

    int readBack = 0;
    for (qsizetype n = 0; n <= lines.size(); ++n) {
        SCOPED_TRACE(testing::Message() << n << " lines");
        TTestRoot* read = nullptr;
        try {
            read = ReadAll(lines.first(n).join(QStringLiteral("\r\n")), 2);
        } catch (const EFormatError&) {
        }
        if (read) {
            ++readBack;
            EXPECT_EQ(n, lines.size());
            TBlockWriter w;
            read->WriteBlock(w, 0, false);
            delete read;
        }
        for (int i = 0; i < core->Models().Count(); ++i)
            EXPECT_TRUE(core->Models().Entry(i)->Model()->Instances().isEmpty());
        EXPECT_EQ(core->GuidCount(), 0);
        core->Models().Clear();
        core->ClearWarnings();
    }
    EXPECT_EQ(readBack, 1);
}

TEST_F(ElementBlockTest, SavingIsWholeOrNothingAndClearsFlagsOnlyAfterSuccess)
{
    testsupport::ScopedProgramDir dir;
    BuildProject();
    const QString good = dir.file(QStringLiteral("p.bld"));
    ASSERT_TRUE(testsupport::WriteBytes(good, "old content\r\n"));

    // A save that fails keeps the old file and the modified flags.
    TBlockWriter failing;
    root->WriteBlock(failing, 0, false);
    QString error;
    EXPECT_FALSE(failing.SaveToFile(dir.file(QStringLiteral("missing/dir/p.bld")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(root->IsTreeModified());

    TBlockWriter writer;
    root->WriteBlock(writer, 0, false);
    EXPECT_TRUE(root->IsTreeModified());   // nothing cleared before the save
    ASSERT_TRUE(writer.SaveToFile(good, &error)) << error.toStdString();
    EXPECT_FALSE(root->IsTreeModified());
    EXPECT_EQ(testsupport::ReadBytes(good), EncodeCp1252(writer.Text()));
}

} // namespace

// Identities a merged stream's entries were kept apart under: a braced one is
// renamed wherever a value names it; an old material number only where it
// stands as a whole item of a layer list, never inside another figure.
TEST(BlockReaderRenameTest, AnOldNumberIsRenamedOnlyAsALayer)
{
    TBlockReader reader({"  U_Element_Type   = {B},1600, 1600", "  U_Element_Type = 16001,11600", "  Area = 1600",
                         "  Glazing = {a}", "END"},
                        2);
    reader.SetRenamedIdentities({{QStringLiteral("1600"), QStringLiteral("{N}")}},
                                {{QStringLiteral("{A}"), QStringLiteral("{G}")}});
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("  U_Element_Type   = {B},{N}, {N}"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("  U_Element_Type = 16001,11600"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("  Area = 1600"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("  Glazing = {G}"));
}

// An unbraced glazing identity is renamed only as the whole value of a line
// that names a glazing; the same text as a material layer is the material's
// to rename, and as a figure or inside another value nobody's.
TEST(BlockReaderRenameTest, AnUnbracedGlazingIsRenamedOnlyWhereAGlazingIsNamed)
{
    const struct {
        const char* line;
        const char* read;
    } cases[] = {
        {"        glz_type         = 2400", "        glz_type         = {G}"},
        {"  GLZ_TYPE2=2400  ", "  GLZ_TYPE2={G}  "},
        {"  glz_type = 24001", "  glz_type = 24001"},
        {"  glz_type = 2400,2400", "  glz_type = 2400,2400"},
        {"  U_Element_Type = {B},2400", "  U_Element_Type = {B},{N}"},
        {"  Density=2400", "  Density=2400"},
        {"  elem_adj = 2400", "  elem_adj = 2400"},
        {"  glz_type = {A}", "  glz_type = {H}"},
    };
    QStringList lines;
    for (const auto& c : cases)
        lines << QLatin1String(c.line);
    lines << QStringLiteral("END");
    TBlockReader reader(lines, 2);
    reader.SetRenamedIdentities({{QStringLiteral("2400"), QStringLiteral("{N}")}},
                                {{QStringLiteral("2400"), QStringLiteral("{G}")}, {QStringLiteral("{A}"), QStringLiteral("{H}")}});
    for (const auto& c : cases)
        EXPECT_EQ(reader.ReadLine(), QLatin1String(c.read)) << c.line;
}
