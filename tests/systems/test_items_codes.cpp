// Element codes of the SIA form, the checks, the SBEM objects of the items
// (written and, for the door, read back) and the insulation's glazing in the
// project file.
#include "items_fixture.h"

#include "uElementFile.h"
#include "uErrors.h"
#include "uSBEMCustom.h"

namespace {

// ---- SIA codes ------------------------------------------------------------------------

TEST_F(ItemsTest, ElementCodesBySurfaceAndAdjacency)
{
    // A second heated zone, linked in the third adjacency so the surface borders another zone.
    auto* neighbourZone = Make<TElemZoneHeated>(building, QStringLiteral("Voisin"));
    struct Surface {
        TElemEnveloppe* parent;
        const char* letter;
    };
    // Roofs code as A, walls as B, floors as C.
    const Surface surfaces[] = {{roof, "A"}, {wall, "B"}, {floor, "C"}};
    struct Adjacency {
        int against;
        TElement* link;
        int category;
    };
    // Exterior, unheated and another zone give categories 1, 2 and 3; only 1 and 2 have a code.
    const Adjacency adjacencies[] = {{agExterior, nullptr, 1}, {agUnheated, nullptr, 2},
                                     {agZone, neighbourZone, 3}};
    for (const Surface& sf : surfaces) {
        TElemItemPartSurf* s = PartSurf(sf.parent, 5);
        auto* box = Make<TElemItemStoreBox>(sf.parent, QStringLiteral("B"));
        TElemItemDoor* d = Door(sf.parent, 2, 1);
        for (const Adjacency& a : adjacencies) {
            SCOPED_TRACE(testing::Message() << sf.letter << " category " << a.category);
            // The link is cleared before the boundary so a linked zone from the previous step does
            // not stay.
            sf.parent->SetLink(nullptr);
            sf.parent->SetAgainst_P(a.against, false, false, false);
            if (a.link)
                sf.parent->SetLink(a.link);
            // The codes are built from the category; if it differs the rest of the step would
            // compare against the wrong code.
            ASSERT_EQ(sf.parent->AdjacencyCategory(), a.category);
            // An empty category stands for the zone-to-zone case, which has no code at all.
            const QString cat = a.category < 3 ? QString::number(a.category) : QString();
            const QString letter = QString::fromLatin1(sf.letter);
            s->SetHeating_Elem(0, false, false, false);
            // Without a heating element the code is the surface letter and the category, for
            // example B1.
            EXPECT_EQ(s->SIACode(), cat.isEmpty() ? QString() : letter + cat);
            s->SetHeating_Elem(1, false, false, false);
            // With a heating element the category moves up by 2: B1 becomes B3 and B2 becomes B4.
            EXPECT_EQ(s->SIACode(), cat.isEmpty() ? QString() : letter + QString::number(a.category + 2));
            s->SetHeating_Elem(2, false, false, false);
            // Heating element value 2 has no code under any boundary.
            EXPECT_EQ(s->SIACode(), QString());
            // The box sits in walls and roofs only.
            EXPECT_EQ(box->SIACode(),
                      cat.isEmpty() || sf.parent == floor ? QString() : letter + cat);
            d->SetDoorPlus(0, false, false, false);
            // Doors use E, or F with DoorPlus set, whatever the surface they sit in.
            EXPECT_EQ(d->SIACode(), cat.isEmpty() ? QString() : QStringLiteral("E") + cat);
            d->SetDoorPlus(1, false, false, false);
            EXPECT_EQ(d->SIACode(), cat.isEmpty() ? QString() : QStringLiteral("F") + cat);
        }
    }
    // The insulation wall follows the wall's letter and category.
    TElemItemIsolatedWall* t = IsolatedWall(wall, 4);
    wall->SetLink(nullptr);
    wall->SetAgainst_P(agExterior, false, false, false);
    EXPECT_EQ(t->SIACode(), QStringLiteral("B1"));
    wall->SetAgainst_P(agUnheated, false, false, false);
    EXPECT_EQ(t->SIACode(), QStringLiteral("B2"));
}

// ---- Checks -----------------------------------------------------------------------------

struct CheckCase {
    // Label shown by SCOPED_TRACE.
    const char* what;
    // The norm family passed to Check.
    int calcType;
    // Changes applied after the reset; null leaves the defaults.
    std::function<void(TElement*)> arrange;
    QStringList messages;   // every message, in order; empty: passes
};

// Runs each case from a fresh reset, first collecting every message and then without a list.
void RunChecks(TElement* item, const std::vector<CheckCase>& cases,
               const std::function<void(TElement*)>& reset)
{
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the reset so only its own change can fail the check.
        reset(item);
        if (c.arrange)
            c.arrange(item);
        QStringList errors;
        // Check returns 1 as soon as any message is produced and 0 when it passes.
        EXPECT_EQ(item->Check(c.calcType, &errors), c.messages.isEmpty() ? 0 : 1);
        // The order matters: the list is compared whole.
        EXPECT_EQ(errors, c.messages);
        // Without a list the first failure ends the checks.
        EXPECT_EQ(item->Check(c.calcType, nullptr), c.messages.isEmpty() ? 0 : 1);
    }
}

// Each case breaks one field of a particular surface and expects the message for it, or none when
// the family does not use the field.
TEST_F(ItemsTest, ChecksOfTheParticularSurface)
{
    TElemItemPartSurf* s = PartSurf(wall, 10);
    // Every property of the particular surface above the common item ones goes back to its
    // default, then the area is set to 10.
    const auto reset = [](TElement* e) {
        auto* p = static_cast<TElemItemPartSurf*>(e);
        for (int i = TElemItem::kPropEnd; i < TElemItemPartSurf::kPropEnd; ++i)
            p->SetValue(i, Variant::Null(), false, false, false);
        p->SetArea_B(10, false, false, false);
    };
    // Builds an arrange function that writes one value; index and value are captured by copy so
    // the function outlives the call.
    const auto set = [](int index, Variant v) {
        return [index, v](TElement* e) { e->SetValue(index, v, false, false, false); };
    };
    // Under SIA the supply temperature is checked and the partial heating element is not; under
    // CEN and Italy it is the reverse; Cm and absorption only under SBEM.
    const std::vector<CheckCase> cases = {
        {"defaults pass", 0, nullptr, {}},
        {"no area", 0, set(TElemItem::piArea_B, 0), {"S\u00a0: «\u00a0Surface [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"half bridge", 0, set(TElemItemPartSurf::piLength, 3), {"Pont thermique semi-rempli (manque la longueur ou le coefficient) dans S"}},
        {"fixed U 0", 0, set(TElemItemPartSurf::piU_Value, 0), {"S\u00a0: «\u00a0Coeff. U [W/(m²·K)]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"fixed U below 0", 0, set(TElemItemPartSurf::piU_Value, -1), {"S\u00a0: «\u00a0Coeff. U [W/(m²·K)]\u00a0» = -1\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"no layer", 0, set(TElemItemPartSurf::piU_Element_calculated, 1), {"S\u00a0: «\u00a0Coeff. U [W/(m²·K)] (calculé à partir des couches)\u00a0» = \u2013\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"supply temperature, SIA", 1, set(TElemItemPartSurf::piHeat_Max_Temp, 0), {"S\u00a0: «\u00a0Température de départ maximale (SIA) [°C]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"supply temperature, not SIA", 4, set(TElemItemPartSurf::piHeat_Max_Temp, 0), {}},
        {"half heating element, CEN", 4, set(TElemItemPartSurf::piU_Value_ElemInt, 0), {"Gradient ou transmission de chaleur semi-rempli dans S"}},
        {"half heating element, Italy", 5, set(TElemItemPartSurf::piElemHtg_RelPWr, 0), {"Gradient ou transmission de chaleur semi-rempli dans S"}},
        {"half heating element, SIA", 0, set(TElemItemPartSurf::piElemHtg_RelPWr, 0), {}},
        {"no heating element", 4, [](TElement* e) {
             // With the element off and no inner U nothing is half filled, so the check passes.
             e->SetValue(TElemItemPartSurf::piHeating_Elem, 0, false, false, false);
             e->SetValue(TElemItemPartSurf::piU_Value_ElemInt, 0, false, false, false);
         }, {}},
        {"SBEM heat capacity and absorption", 6, [](TElement* e) {
             // Three failures under SBEM, reported as Cm, absorption, area.
             e->SetValue(TElemItemPartSurf::piCm, 0, false, false, false);
             e->SetValue(TElemItemPartSurf::piAbsorption, 0, false, false, false);
             e->SetValue(TElemItem::piArea_B, 0, false, false, false);
         }, {"S\u00a0: «\u00a0Cm1 [kJ/(m²·K)]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.", "S\u00a0: «\u00a0Coefficient d'absorption [%]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.", "S\u00a0: «\u00a0Surface [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
        {"heat capacity only under SBEM", 0, set(TElemItemPartSurf::piCm, 0), {}},
    };
    // s is reset before each case by the lambda above.
    RunChecks(s, cases, reset);
}

TEST_F(ItemsTest, ChecksOfTheBoxDoorAndInsulation)
{
    // The box reset restores the defaults and an area of 1.
    auto* box = Make<TElemItemStoreBox>(wall, QStringLiteral("B"));
    const auto resetBox = [](TElement* e) {
        for (int i = TElemItem::kPropEnd; i < TElemItemStoreBox::kPropEnd; ++i)
            e->SetValue(i, Variant::Null(), false, false, false);
        e->SetValue(TElemItem::piArea_B, 1, false, false, false);
    };
    // Under SBEM the box reports Cm, area and U in that order.
    RunChecks(box,
              {{"defaults pass", 0, nullptr, {}},
               {"half bridge", 0, [](TElement* e) { e->SetValue(TElemItemStoreBox::piLength, 1.2, false, false, false); },
                {"Pont thermique semi-rempli (manque la longueur ou le coefficient) dans B"}},
               {"SBEM Cm, no area, U 0", 6, [](TElement* e) {
                    // Cm -1, area 0 and U 0 all fail together.
                    e->SetValue(TElemItemStoreBox::piCm, -1, false, false, false);
                    e->SetValue(TElemItem::piArea_B, 0, false, false, false);
                    e->SetValue(TElemItemStoreBox::piU_Value, 0, false, false, false);
                }, {"B\u00a0: «\u00a0Cm1 [kJ/(m²·K)]\u00a0» = -1\u00a0; la valeur doit être > 0. Corrigez-la.", "B\u00a0: «\u00a0Surface [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la.", "B\u00a0: «\u00a0Coeff. U [W/(m²·K)]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}}},
              resetBox);

    // The door reset restores the defaults and an area of 2.
    TElemItemDoor* d = Door(wall, 2, 1);
    const auto resetDoor = [](TElement* e) {
        for (int i = TElemItem::kPropEnd; i < TElemItemDoor::kPropEnd; ++i)
            e->SetValue(i, Variant::Null(), false, false, false);
        e->SetValue(TElemItem::piArea_B, 2, false, false, false);
    };
    // The defaults pass even under SBEM, so the default door type is in the list.
    RunChecks(d,
              {{"defaults pass", 6, nullptr, {}},
               {"no door", 0, [](TElement* e) { e->SetValue(TElemItemDoor::piNbObjects, 0, false, false, false); },
                {"D\u00a0: «\u00a0Nb d'éléments (min 1)\u00a0» = 0\u00a0; la valeur doit être >= 1. Corrigez-la."}},
               {"radiative balance without emissivity", 0, [](TElement* e) {
                    // Radiative balance on with emissivity 0 is reported as a pair.
                    e->SetValue(TElemItemDoor::piB_Radiatif, 1, false, false, false);
                    e->SetValue(TElemItemDoor::piEmissivity, 0, false, false, false);
                }, {"«\u00a0Bilan radiatif\u00a0» et «\u00a0Emissivité\u00a0» ou «\u00a0Coeff d'absorption\u00a0» <= 0 D"}},
               {"radiative balance complete", 0, [](TElement* e) { e->SetValue(TElemItemDoor::piB_Radiatif, 1, false, false, false); }, {}},
               {"door type out of the list", 6, [](TElement* e) { e->SetValue(TElemItemDoor::piSBEMTypeDoor, 3, false, false, false); },
                {"Type de porte SBEM inconnu dans D"}},
               {"door type only under SBEM", 0, [](TElement* e) { e->SetValue(TElemItemDoor::piSBEMTypeDoor, -1, false, false, false); }, {}},
               {"half bridge", 0, [](TElement* e) { e->SetValue(TElemItemDoor::piU_Value_Lin, 0.1, false, false, false); },
                {"Pont thermique semi-rempli (manque la longueur ou le coefficient) dans D"}},
               // A negative length with its psi would take heat off the losses.
               {"negative bridge length", 0, [](TElement* e) {
                    // Length and psi are both filled, so only the negative length is reported, not
                    // a half-filled bridge.
                    e->SetValue(TElemItemDoor::piLength, -1, false, false, false);
                    e->SetValue(TElemItemDoor::piU_Value_Lin, 0.1, false, false, false);
                }, {"D\u00a0: «\u00a0Longueur [m] ou nombre\u00a0» = -1\u00a0; la valeur doit être >= 0. Corrigez-la."}}},
              resetDoor);

    // The insulation wall reset also puts the fixture's glazing back, since one case removes it.
    TElemItemIsolatedWall* t = IsolatedWall(wall, 4);
    // Copied into the lambda so the reset does not need the fixture itself.
    TGlazing* chosen = glazing;
    const auto resetWall = [chosen](TElement* e) {
        for (int i = TElemItem::kPropEnd; i < TElemItemIsolatedWall::kPropEnd; ++i)
            e->SetValue(i, Variant::Null(), false, false, false);
        e->SetValue(TElemItem::piArea_B, 4, false, false, false);
        static_cast<TElemItemIsolatedWall*>(e)->SetGlazing(chosen, false, false, false);
    };
    // Under SBEM this item kind is refused as a whole.
    RunChecks(t,
              {{"defaults pass", 0, nullptr, {}},
               {"unknown to SBEM", 6, nullptr, {"La norme  ne connait pas les éléments de type Mur à isolation transparente"}},
               {"no glazing, half frame", 4, [](TElement* e) {
                    // Missing glazing and a half-filled frame give two messages in this order.
                    static_cast<TElemItemIsolatedWall*>(e)->SetGlazing(nullptr, false, false, false);
                    e->SetValue(TElemItemIsolatedWall::piFrm_U_Value2, 0, false, false, false);
                }, {"Pas choisi de vitrage dans T", "U cadre ou Fraction de cadre non complet dans T"}},
               {"half bridge, U 0", 0, [](TElement* e) {
                    // A bridge length without psi and a wall U of 0.
                    e->SetValue(TElemItemIsolatedWall::piLength2, 1, false, false, false);
                    e->SetValue(TElemItemIsolatedWall::piU_Value, 0, false, false, false);
                }, {"Pont thermique semi-rempli (manque la longueur ou le coefficient) dans T", "T\u00a0: «\u00a0Coeff. U du mur [W/(m²·K)]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."}},
               {"frame fraction below 0", 0, [](TElement* e) {
                    // Fractions are shown as percent, so -0.1 reads -10.
                    e->SetValue(TElemItemIsolatedWall::piFrm_Fraction2, -0.1, false, false, false);
                },
                {"T\u00a0: «\u00a0Fraction de cadre [%]\u00a0» = -10\u00a0; la valeur doit être >= 0. Corrigez-la."}},
               {"overhang below 0", 0, [](TElement* e) {
                    // The overhang is checked under shading 3; cm are shown, so -0.5 m reads -50.
                    e->SetValue(TElemItemIsolatedWall::piShading, 3, false, false, false);
                    e->SetValue(TElemItemIsolatedWall::piShd_OverhangLength, -0.5, false, false, false);
                }, {"T\u00a0: «\u00a0Long. surplomb [cm]\u00a0» = -50\u00a0; la valeur doit être >= 0. Corrigez-la."}}},
              resetWall);
}

// ---- SBEM objects ------------------------------------------------------------------------

// The SBEM reader as the door sees it: values converted with "." decimals,
// enumerations by text, and a door record.
class TRecordingReader : public TSBEMDataReaderCustom, public ISBEMDoorReader {
public:
    // Keeps each logged line so the test can read it back by index.
    void Log(const QString& message) override { log.append(message); }
    // Only the exact texts YES and NO are recognised; anything else gives the default.
    int ReadBool(const QString&, const QString& text, int def) override
    {
        return text == QLatin1String("YES") ? 1 : text == QLatin1String("NO") ? 0 : def;
    }
    int ReadInt(const QString&, const QString& text, int def) override
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        return ok ? v : def;
    }
    double ReadFloat(const QString&, const QString& text, double def) override
    {
        bool ok = false;
        const double v = text.toDouble(&ok);
        return ok ? v : def;
    }
    // Orientation is not read from the text: the default comes back and the flag is always false.
    double ReadOrientation(const QString&, const QString&, double def, bool& horizontal) override
    {
        horizontal = false;
        return def;
    }
    // By text, or by number as some files give it (not checked against the list).
    int ReadEnumIndex(const QString&, const QString& text, int def, const QStringList& list) override
    {
        // A number is returned as given, even outside the list; the door itself must refuse it.
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        if (isNumber)
            return number;
        // Names match without regard to case; the first match wins.
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
                return i;
        return def;
    }
    // Text and reference reads are not needed by the door and do nothing.
    void ReadEnumText(const QString&, const QString&, QString&, int, const QStringList&) override {}
    void ReadRefName(const QString&, const QString&, QString&, int, const QList<TSBEMRefName>&) override {}
    int ReadRefIndex(const QString&, const QString&, int def, const QList<TSBEMRefName>&) override
    {
        return def;
    }
    int ReadList(const QString&, const QString&, TAString&, bool) override { return 0; }
    // Returns the member record, so every door property read lands in door below.
    TSBEMDoorRecord& CurrentDoor() override { return door; }

    // The record the door's reads fill.
    TSBEMDoorRecord door;
    QStringList log;
};

// The key lines of the objects in writer text: (object header, key, value)
// with the quotes of a quoted value taken off.
struct TObjectLine {
    // The last header line seen, quotes included, such as "D" = DOOR.
    QString object;
    QString key;
    QString value;
};
// Splits the writer's CRLF text into key lines tagged with the object they follow; lines without
// "=" such as ".." are skipped.
QList<TObjectLine> ObjectLines(const QString& text)
{
    QList<TObjectLine> lines;
    QString object;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        // A line starting with a quote opens a new object; it is remembered, not returned.
        if (line.startsWith(QLatin1Char('"'))) {
            object = line;
            continue;
        }
        // The first "=" splits key from value, so a value may hold further "=".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // A quoted value loses its outer quotes and doubled quotes become single: "construction
        // from D" becomes construction from D.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        lines.append({object, line.left(eq).trimmed(), value});
    }
    return lines;
}

// A door writes a DOOR object with its construction and a separate bridge object; the DOOR keys
// read back into the importer's record.
TEST_F(ItemsTest, DoorObjectWrittenAndReadBack)
{
    // 2.5 m², 3 doors, U 1.8, which is the U expected of the written construction.
    TElemItemDoor* d = Door(wall, 2.5, 3, 1.8);
    // Type index 1 is written as Vehicle Access Doors in the expected text.
    d->SetSBEMTypeDoor(1, false, false, false);
    d->SetCm(40, false, false, false);
    d->SetLength(4, false, false, false);
    d->SetU_Value_Lin(0.1, false, false, false);
    TSBEMDataWriterCustom writer;
    bool goOn = true;
    // goOn stays true when the object was written.
    d->WriteSBEMObject(zone, writer, goOn);
    EXPECT_TRUE(goOn);
    // Keys are padded to one column; the bridge object is named after the door with -TM and
    // written with MULTIPLIER 1.
    const QStringList expected = {
        "\"D\" = DOOR",
        "   MULTIPLIER          = 3",
        "   TYPE                = Vehicle Access Doors",
        "   AREA                = 2.5",
        "   CONSTRUCTION        = \"construction from D\"",
        "   ..",
        "\"D-TM\" = DOOR-TM-BRIDGE",
        "   PSI                 = 0.1",
        "   L                   = 4",
        "   MULTIPLIER          = 1",
        "   ..",
    };
    EXPECT_EQ(writer.ElementText(), expected.join(QStringLiteral("\r\n")));
    ASSERT_EQ(writer.Constructions().size(), 1);
    EXPECT_DOUBLE_EQ(writer.Constructions().at(0).U, 1.8);
    EXPECT_DOUBLE_EQ(writer.Constructions().at(0).CM1, 40);
    EXPECT_DOUBLE_EQ(writer.Constructions().at(0).CM2, 50);

    // Read back: the keys of the DOOR object fill the importer's door record.
    TRecordingReader reader;
    // Only lines of the DOOR object are fed; the bridge keys would be unknown to the door reader.
    for (const TObjectLine& line : ObjectLines(writer.ElementText()))
        if (line.object.endsWith(QLatin1String("= DOOR")))
            d->ReadSBEMProperty(line.key, line.value, reader);
    EXPECT_EQ(reader.door.TypeIndex, 1);
    EXPECT_DOUBLE_EQ(reader.door.Area, 2.5);
    EXPECT_EQ(reader.door.Multiplier, 3);
    EXPECT_EQ(reader.door.Construction, QStringLiteral("construction from D"));
    // No key of the written DOOR object is unknown to the reader.
    EXPECT_TRUE(reader.log.isEmpty()) << reader.log.join('\n').toStdString();
    // The door itself keeps its values.
    EXPECT_EQ(d->GetNbObjects(), 3);

    // Keys in any case; an unknown key and an unknown door type are logged.
    d->ReadSBEMProperty(QStringLiteral("type"), QStringLiteral("personnel doors"), reader);
    // Lower-case key and value are matched; personnel doors is index 0.
    EXPECT_EQ(reader.door.TypeIndex, 0);
    d->ReadSBEMProperty(QStringLiteral("COLOUR"), QStringLiteral("Red"), reader);
    // An unknown key is logged with its key and value.
    EXPECT_EQ(reader.log.value(0), QStringLiteral("unknown property in DOOR block: COLOUR = Red"));
    // 2 is planted so the test sees that the read replaced it.
    reader.door.TypeIndex = 2;
    d->ReadSBEMProperty(QStringLiteral("TYPE"), QStringLiteral("Garage"), reader);
    // A name outside the list gives 0 and is not logged, since the second log line is the one for
    // 7.
    EXPECT_EQ(reader.door.TypeIndex, 0);
    // An index outside the list never reaches the record.
    reader.door.TypeIndex = 2;
    // The reader returns 7 unchecked; the door refuses it, writes 0 and logs it.
    d->ReadSBEMProperty(QStringLiteral("TYPE"), QStringLiteral("7"), reader);
    EXPECT_EQ(reader.door.TypeIndex, 0);
    EXPECT_EQ(reader.log.value(1), QStringLiteral("unknown door type in DOOR block: TYPE = 7"));
}

// A door without a full bridge writes no bridge object, and its SBEM type must be in the list to
// be written at all.
TEST_F(ItemsTest, DoorObjectWithoutBridgeAndWithAnUnknownType)
{
    TElemItemDoor* d = Door(floor, 2, 1);
    // Length without psi: the bridge is incomplete and left out.
    d->SetLength(4, false, false, false);   // half a bridge: no bridge object
    TSBEMDataWriterCustom writer;
    bool goOn = true;
    d->WriteSBEMObject(zone, writer, goOn);
    EXPECT_FALSE(writer.ElementText().contains(QLatin1String("DOOR-TM-BRIDGE")));
    // The default type is written as Personnel Doors.
    EXPECT_TRUE(writer.ElementText().contains(QLatin1String("Personnel Doors")));

    // A door type that names none of the list is refused before anything is
    // written (the SBEM check reports it first).
    for (int type : {-1, 3, 1000}) {
        d->SetSBEMTypeDoor(type, false, false, false);
        TSBEMDataWriterCustom other;
        EXPECT_THROW(d->WriteSBEMObject(zone, other, goOn), EConvertError) << type;
        // Nothing is written before the throw.
        EXPECT_TRUE(other.ElementText().isEmpty());
    }
}

// Opaque items write a WALL object with the boundary, envelope kind, orientation and, with the
// radiative balance on, the absorption.
TEST_F(ItemsTest, WallObjectsOfTheOpaqueItems)
{
    // Incline 0 makes the roof flat and its orientation Horizontal.
    roof->SetIncline(0, false, false, false);
    TElemItemPartSurf* s = PartSurf(roof, 6);
    s->SetB_Radiatif(1, false, false, false);
    s->SetLength(3, false, false, false);
    s->SetU_Value_Lin(0.05, false, false, false);
    // The surface has a full bridge, so a WALL-TM-BRIDGE object follows.
    TSBEMDataWriterCustom writer;
    bool goOn = true;
    s->WriteSBEMObject(zone, writer, goOn);
    EXPECT_TRUE(goOn);
    const QStringList expected = {
        "\"S\" = WALL",
        "   TYPE                = Exterior",
        "   TYPE-ENV            = Roof",
        "   FLAT-ROOF           = YES",
        "   AREA                = 6",
        "   ORIENTATION         = Horizontal",
        "   CONSTRUCTION        = \"construction from S\"",
        "   ABSORP-COEFF        = 0.7",
        "   MULTIPLIER          = 1",
        "   ..",
        "\"S-TM\" = WALL-TM-BRIDGE",
        "   PSI                 = 0.05",
        "   L                   = 3",
        "   MULTIPLIER          = 1",
        "   ..",
    };
    EXPECT_EQ(writer.ElementText(), expected.join(QStringLiteral("\r\n")));

    // A box in a south wall: no absorption, the wall's orientation.
    auto* box = Make<TElemItemStoreBox>(wall, QStringLiteral("B"));
    box->SetArea_B(1, false, false, false);
    TSBEMDataWriterCustom w2;
    // The box has no radiative balance, so no absorption line, and it takes the wall's
    // orientation.
    box->WriteSBEMObject(zone, w2, goOn);
    EXPECT_TRUE(w2.ElementText().contains(QLatin1String("TYPE-ENV            = Wall")));
    EXPECT_TRUE(w2.ElementText().contains(QLatin1String("ORIENTATION         = South")));
    EXPECT_FALSE(w2.ElementText().contains(QLatin1String("ABSORP-COEFF")));

    // Outside an envelope nothing is written and the walk stops.
    std::unique_ptr<TElemItemPartSurf> loose(TElement::Create<TElemItemPartSurf>(nullptr, QStringLiteral("L")));
    TSBEMDataWriterCustom w3;
    loose->WriteSBEMObject(zone, w3, goOn);
    // goOn turns false, which tells the caller to stop the walk.
    EXPECT_FALSE(goOn);
    EXPECT_TRUE(w3.ElementText().isEmpty());
}

// ---- Project file -----------------------------------------------------------------------

TEST_F(ItemsTest, InsulationGlazingInTheProjectFile)
{
    // Registers a glazing with the id kStandInGlazingId and U 1.2; an id missing from the library
    // is expected to resolve to it.
    AddGlazing(QString::fromLatin1(kStandInGlazingId), 1.2);
    // Builds a block with the glazing key, an area and END, and reads an insulation wall under the
    // wall, optionally against a model.
    const auto read = [&](const QString& value, TElement* model = nullptr) {
        const QStringList lines = {QStringLiteral("glz_type2=") + value, QStringLiteral("Area_B=4"),
                                   QStringLiteral("END")};
        TBlockReader reader(lines, CurrentFileVersion);
        return static_cast<TElemItemIsolatedWall*>(
            TElement::CreateFromFile(TElemItemIsolatedWall::StaticClass(), wall, reader, model));
    };
    TElemItemIsolatedWall* known = read(glazing->uqID);
    EXPECT_EQ(known->GetGlazing(), glazing);
    EXPECT_DOUBLE_EQ(known->GetArea_B(), 4);
    QStringList names;
    // The glazing in use is reported by its id.
    known->CollectGlazingNames(names, true);
    EXPECT_EQ(names, QStringList{glazing->uqID});
    // An id not found in the library still yields a glazing, the one registered above.
    TElemItemIsolatedWall* unknown = read(QStringLiteral("{not-in-the-library}"));
    ASSERT_NE(unknown->GetGlazing(), nullptr);
    EXPECT_EQ(unknown->GetGlazing()->uqID, QString::fromLatin1(kStandInGlazingId));
    // "." marks an inherited glazing; without a model there is none to take.
    TElemItemIsolatedWall* inherited = read(QStringLiteral("."));
    EXPECT_TRUE(inherited->GlazingInherited());
    EXPECT_EQ(inherited->GetGlazing(), nullptr);   // no model

    // Written after the name, "." while inherited; read back the same.
    TBlockWriter out;
    // Writes the known item as a block, whose glazing line is expected just after its Name line.
    known->WriteBlock(out, 0, false);
    const int at = out.Lines().indexOf(QStringLiteral("  glz_type2        = ") + glazing->uqID);
    EXPECT_EQ(at, out.Lines().indexOf(QStringLiteral("  Name             = ")) + 1) << out.Text().toStdString();
    QStringList keyLines;
    // BEGIN and END lines are dropped and one END added, giving the reader the same shape as the
    // blocks in read.
    for (const QString& line : out.Lines())
        if (!line.startsWith(QStringLiteral("BEGIN")) && line != QStringLiteral("END"))
            keyLines.append(line);
    keyLines.append(QStringLiteral("END"));
    TBlockReader back(keyLines, CurrentFileVersion);
    auto* again = static_cast<TElemItemIsolatedWall*>(
        TElement::CreateFromFile(TElemItemIsolatedWall::StaticClass(), wall, back, nullptr));
    // The id written out resolves to the same glazing object.
    EXPECT_EQ(again->GetGlazing(), glazing);
}

} // namespace

namespace {

// An inherited glazing is written as ".", resolved again through the model, and turned into the
// item's own when copied into a model or detached.
TEST_F(ItemsTest, InsulationGlazingFromAModelSurvivesDetachAndCopy)
{
    std::unique_ptr<TElemItemIsolatedWall> model(
        TElement::CreateModel<TElemItemIsolatedWall>(QStringLiteral("Modele")));
    model->SetGlazing(glazing, false, false, false);
    auto* t = static_cast<TElemItemIsolatedWall*>(
        TElement::CreateFromModel(wall, model.get(), QStringLiteral("T")));
    ASSERT_TRUE(t->GlazingInherited());
    EXPECT_EQ(t->GetGlazing(), glazing);

    // Written as "." and read back against the model.
    TBlockWriter out;
    t->WriteBlock(out, 0, false);
    // Inherited, so the file holds "." rather than the id.
    EXPECT_TRUE(out.Lines().contains(QStringLiteral("  glz_type2        = ."))) << out.Text().toStdString();
    const QStringList lines = {QStringLiteral("glz_type2=."), QStringLiteral("END")};
    TBlockReader reader(lines, CurrentFileVersion);
    auto* read = static_cast<TElemItemIsolatedWall*>(
        TElement::CreateFromFile(TElemItemIsolatedWall::StaticClass(), wall, reader, model.get()));
    EXPECT_EQ(read->GetGlazing(), glazing);

    // A model made from the instance, and the instance cut from its model,
    // keep the glazing as their own.
    std::unique_ptr<TElement> copy(TElement::CreateModelFrom(t));
    auto* copied = static_cast<TElemItemIsolatedWall*>(copy.get());
    EXPECT_EQ(copied->GetGlazing(), glazing);
    EXPECT_FALSE(copied->GlazingInherited());
    // Detaching keeps the glazing and ends the inheritance.
    t->DetachFromModel();
    EXPECT_EQ(t->GetGlazing(), glazing);
    EXPECT_FALSE(t->GlazingInherited());
}

} // namespace
