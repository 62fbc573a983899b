// The element side of the SBEM writer: object and property line layout,
// orientation names, construction and glass name reuse, and the walk.
#include "test_element_kinds.h"

#include "uSBEMCustom.h"

namespace {

// The fixture adds nothing to ElementTest, and each test makes its own root.
class ElementSBEMTest : public ElementTest {};

// An object header is the quoted element name with inner quotes doubled, then " = " and the word
// for the object code. Property keys are padded to 20 columns before "= ", so a 21-character key
// runs straight into "=". Booleans are written as NO. A quote flag wraps text in quotes, but an
// empty value leaves nothing after "= ". ".." closes each object, and lines are joined by CRLF.
TEST_F(ElementSBEMTest, ObjectAndPropertyLines)
{
    NewRoot();
    TTestZone* zone = TElement::Create<TTestZone>(root, QStringLiteral("Office \"1\""));
    TSBEMDataWriterCustom w;
    w.BeginObject(17, zone, QString());
    w.WriteFloat(QStringLiteral("AREA"), 12.5);
    w.WriteInt(QStringLiteral("MULTIPLIER"), 2);
    w.WriteBool(QStringLiteral("FLAT-ROOF"), false);
    w.WriteString(QStringLiteral("TYPE"), QStringLiteral("Office"), true);
    w.WriteString(QStringLiteral("EMPTY"), QString(), true);
    w.WriteString(QStringLiteral("A-KEY-OF-TWENTY-CHARS"), QStringLiteral("x"), false);
    w.EndObject();
    // The suffix "TM" turns the name into "Office "1"-TM" with code 13 written as WALL-TM-BRIDGE.
    // ElementOfObject maps that suffixed name back to the zone.
    w.BeginObject(13, zone, QStringLiteral("TM"));
    w.EndObject();
    // With no element, the given text itself becomes the object name, and code 8 is written as
    // HVAC-SYSTEM.
    w.BeginObject(8, nullptr, QStringLiteral("Zones without HVAC system"));
    w.EndObject();
    const QStringList expected = {
        "\"Office \"\"1\"\"\" = ZONE",
        "   AREA                = 12.5",
        "   MULTIPLIER          = 2",
        "   FLAT-ROOF           = NO",
        "   TYPE                = \"Office\"",
        "   EMPTY               = ",
        "   A-KEY-OF-TWENTY-CHARS= x",
        "   ..",
        "\"Office \"\"1\"\"-TM\" = WALL-TM-BRIDGE",
        "   ..",
        "\"Zones without HVAC system\" = HVAC-SYSTEM",
        "   ..",
    };
    EXPECT_EQ(w.ElementText(), expected.join(QStringLiteral("\r\n")));
    EXPECT_EQ(w.ElementOfObject(QStringLiteral("Office \"1\"-TM")), zone);

    // A project key with an empty value is left out entirely. A quoted value doubles its inner
    // quotes, and an unquoted one is written as is.
    w.AddProjectKey(QStringLiteral("NAME"), QStringLiteral("A \"b\""), true);
    w.AddProjectKey(QStringLiteral("EMPTY"), QString(), true);
    w.AddProjectKey(QStringLiteral("CODE"), QStringLiteral("LON"), false);
    EXPECT_EQ(w.ProjectKeys(), (QStringList{"NAME=\"A \"\"b\"\"\"", "CODE=LON"}));
}

// The cases pin the half-way azimuths 22.5, 67.5 and 112.5 and a value just short of 337.5. They
// also show that angles below 0 or past 360 are brought into range: -90 gives West, and 855 (135)
// gives South-East.
TEST_F(ElementSBEMTest, OrientationNames)
{
    struct Case {
        double azimuth;
        const char* name;
    };
    const Case cases[] = {{0, "North"},       {22.5, "North"},      {67.5, "East"},
                          {112.5, "East"},    {180, "South"},       {-90, "West"},
                          {350, "North"},     {337.4, "North-West"}, {720 + 135, "South-East"}};
    TSBEMDataWriterCustom w;
    for (const Case& c : cases) {
        QString text;
        w.OrientationName(text, c.azimuth);
        EXPECT_EQ(text, QString::fromLatin1(c.name)) << c.azimuth;
    }
}

// "brick" matches "Brick" with equal values and comes back in the spelling given. "Brick" with U
// 0.4 finds the name taken by different values, so it gets the generated name "construction from
// W". An empty name, or the new name "Granite", with values equal to an entry reuses "Brick".
// "Stone" with the last flag true is a new entry, making three: Brick, construction from W and
// Stone.
TEST_F(ElementSBEMTest, ConstructionAndGlassNamesAreReused)
{
    NewRoot();
    TTestWall* wall = TElement::Create<TTestWall>(root, QStringLiteral("W"));
    TSBEMDataWriterCustom w;
    QString ref;
    w.AddConstruction(wall, QStringLiteral("Brick"), ref, 0.3, 100, 50, false);
    EXPECT_EQ(ref, QStringLiteral("Brick"));
    w.AddConstruction(wall, QStringLiteral("brick"), ref, 0.3, 100, 50, false);   // same values
    EXPECT_EQ(ref, QStringLiteral("brick"));
    w.AddConstruction(wall, QStringLiteral("Brick"), ref, 0.4, 100, 50, false);   // taken, differs
    EXPECT_EQ(ref, QStringLiteral("construction from W"));
    w.AddConstruction(wall, QString(), ref, 0.3, 100, 50, false);                 // equal entry
    EXPECT_EQ(ref, QStringLiteral("Brick"));
    w.AddConstruction(wall, QStringLiteral("Granite"), ref, 0.3, 100, 50, false);   // new name, equal entry
    EXPECT_EQ(ref, QStringLiteral("Brick"));
    w.AddConstruction(wall, QStringLiteral("Stone"), ref, 0.3, 100, 50, true);
    EXPECT_EQ(ref, QStringLiteral("Stone"));
    EXPECT_EQ(w.Constructions().size(), 3);

    // An empty glass name gets "glass from W". "Triple" with the same values reuses that entry,
    // while "Triple" with a U of 0.6 is new, making two.
    w.AddGlass(wall, QString(), ref, 1.1, 0.5, 0.7);
    EXPECT_EQ(ref, QStringLiteral("glass from W"));
    w.AddGlass(wall, QStringLiteral("Triple"), ref, 1.1, 0.5, 0.7);   // equal entry first
    EXPECT_EQ(ref, QStringLiteral("glass from W"));
    w.AddGlass(wall, QStringLiteral("Triple"), ref, 0.6, 0.5, 0.7);
    EXPECT_EQ(ref, QStringLiteral("Triple"));
    EXPECT_EQ(w.Glasses().size(), 2);
}

// The wall W2, which is linked to Z1, is written right after Z1's own wall and again as a child of
// Z2. The trashed wall never appears. Z3 is written, but its category 0 keeps W3 out.
TEST_F(ElementSBEMTest, TheWalkWritesChildrenThenReferrersUnlessStopped)
{
    NewRoot(QStringLiteral("R"));
    TTestZone* z1 = TElement::Create<TTestZone>(root, QStringLiteral("Z1"));
    TTestZone* z2 = TElement::Create<TTestZone>(root, QStringLiteral("Z2"));
    TElement::Create<TTestWall>(z1, QStringLiteral("W1"));
    TElement::Create<TTestWall>(z2, QStringLiteral("W2"))->SetLink(z1);
    TElement::Create<TTestWall>(z2, QStringLiteral("Trashed"))->MoveToTrash();
    TTestZone* z3 = TElement::Create<TTestZone>(root, QStringLiteral("Z3"));
    TElement::Create<TTestWall>(z3, QStringLiteral("W3"));
    z3->SetValue(TTestZone::piCategory, 0, false, false, false);   // stops below Z3

    TSBEMDataWriterCustom writer;
    root->WriteSBEM(nullptr, writer);
    QStringList headers;
    // Only object header lines start with a quote.
    for (const QString& line : writer.ElementText().split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1Char('"')))
            headers << line;
    EXPECT_EQ(headers, (QStringList{"\"Z1\" = ZONE", "\"W1\" = WALL", "\"W2\" = WALL",
                                    "\"Z2\" = ZONE", "\"W2\" = WALL", "\"Z3\" = ZONE"}));
}

} // namespace
